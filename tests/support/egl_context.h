#pragma once
// Headless OpenGL 3.3 core context for tests: surfaceless Mesa EGL, current
// on the constructing thread, with glbinding initialised for it.
#include <memory>

namespace corvane_test {

class EglContext {
public:
    EglContext();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace corvane_test

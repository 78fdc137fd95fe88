// Loading the plug-in's shared library and finding its entry points. One
// implementation per platform loader (dlopen here).
#pragma once

#include <memory>
#include <string>

namespace corvane_test {

class PluginLibrary {
public:
    virtual ~PluginLibrary() = default;
    // The address of an exported symbol, or null.
    virtual void *Symbol(const char *name) const = 0;
};

// Throws std::runtime_error with the loader's message when the library cannot be loaded.
std::unique_ptr<PluginLibrary> OpenPluginLibrary(const std::string &path);

} // namespace corvane_test

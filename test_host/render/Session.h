// One plug-in driven as the host drives it: announcement, GLOBAL_SETUP and
// PARAMS_SETUP on start, SMART_PRE_RENDER and SMART_RENDER per frame,
// GLOBAL_SETDOWN at the end. Failures throw std::runtime_error with one line.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane_render {

// "SMART_RENDER failed with error 516" ("ran out of memory (error 4)" for the
// host's out-of-memory code) plus the host message buffer when the effect set one.
std::string CommandFailure(const char *command, PF_Err err, const PF_OutData &out);

class Session {
public:
    explicit Session(corvane_test::TestHost &host);
    ~Session(); // sends GLOBAL_SETDOWN if Finish did not
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The definitions PARAMS_SETUP recorded; index 0 is the input layer.
    const std::vector<corvane_test::ParamDefinition> &params() const { return params_; }

    // Renders input at frame number `frame` into a new output world of its size
    // and depth. Safe to call from several threads at once.
    std::shared_ptr<corvane_test::World> Render(corvane_test::Instance &instance,
                                                std::shared_ptr<corvane_test::World> input,
                                                A_long frame);

    // GLOBAL_SETDOWN.
    void Finish();

private:
    corvane_test::TestHost &host_;
    std::vector<corvane_test::ParamDefinition> params_;
    bool set_up_ = false;
};

} // namespace corvane_render

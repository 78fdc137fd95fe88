/*
 * Drives one loaded plug-in through its commands on a test host and turns each failed command into
 * a std::runtime_error whose one-line text comes from CommandFailure. The constructor sends the
 * announcement, then GLOBAL_SETUP, then PARAMS_SETUP, and keeps the parameter definitions the host
 * recorded. Render sends SMART_PRE_RENDER then SMART_RENDER for one frame into a fresh output
 * world. Finish sends GLOBAL_SETDOWN once, and the destructor sends it when set_up_ is still true.
 */
#include "Session.h"

#include <cstring>
#include <stdexcept>

namespace corvane_render {

using corvane_test::RenderCall;
using corvane_test::World;

std::string CommandFailure(const char *command, PF_Err err, const PF_OutData &out) {
    // The host's out-of-memory code, named for what it is.
    std::string text = std::string(command) +
                       (err == PF_Err_OUT_OF_MEMORY ? " ran out of memory (error " + std::to_string(err) + ")"
                                                    : " failed with error " + std::to_string(err));
    // return_msg need not end in a null byte, so strnlen caps the copy at the buffer's size.
    std::string message(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    for (char &c : message)
        if (c == '\n' || c == '\r') c = ' '; // keep the report on one line
    if (!message.empty()) text += ": " + message;
    return text;
}

namespace {
void Check(const char *command, PF_Err err, const RenderCall &call) {
    // The message is read from the same call's out_data that the command wrote into.
    if (err != PF_Err_NONE) throw std::runtime_error(CommandFailure(command, err, call.out_data));
}
} // namespace

Session::Session(corvane_test::TestHost &host) : host_(host) {
    if (const PF_Err err = host_.Announce())
        throw std::runtime_error("the plug-in's announcement failed with error " + std::to_string(err));
    {
        // Each command gets its own RenderCall; the block ends the GLOBAL_SETUP call before
        // PARAMS_SETUP's is made.
        RenderCall call(host_);
        Check("GLOBAL_SETUP", host_.GlobalSetup(call), call);
    }
    // From here on, GLOBAL_SETUP has succeeded and a GLOBAL_SETDOWN is owed.
    set_up_ = true;
    RenderCall call(host_);
    Check("PARAMS_SETUP", host_.ParamsSetup(call), call);
    // A copy taken after PARAMS_SETUP, so later host changes do not reach params().
    params_ = host_.params();
}

Session::~Session() {
    if (!set_up_) return;
    // Exceptions are swallowed because one leaving a destructor during unwinding would end the
    // program.
    try {
        Finish();
    } catch (...) {
        // an earlier failure is already being reported
    }
}

std::shared_ptr<World> Session::Render(corvane_test::Instance &instance, std::shared_ptr<World> input,
                                       A_long frame) {
    auto output = std::make_shared<World>(input->width(), input->height(), input->depth());
    RenderCall call(host_, &instance);
    // The frame number goes in with a step of 1 and a scale of 24.
    call.SetTime(frame, 1, 24);
    call.SetInput(input);
    call.SetOutput(output);
    // A pre-render failure throws here, so SMART_RENDER is not sent for that frame.
    Check("SMART_PRE_RENDER", host_.PreRender(call), call);
    Check("SMART_RENDER", host_.SmartRender(call), call);
    return output;
}

void Session::Finish() {
    if (!set_up_) return;
    // Cleared before sending, so a failing GLOBAL_SETDOWN is not sent a second time by the
    // destructor.
    set_up_ = false;
    RenderCall call(host_);
    Check("GLOBAL_SETDOWN", host_.GlobalSetdown(call), call);
}

} // namespace corvane_render

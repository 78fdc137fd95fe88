// The context guard around the plug-in's real render, in the build over the
// macOS layer: after a render the host's contexts come back, and a switch
// through CGL flushes the render context unless an incomplete framebuffer is
// bound. The plug-in shares this process's stand-in AppKit/CGL and binding
// library, so its log and commands are seen here.
#include <gtest/gtest.h>

#include "mac_plugin_frames.h"
#include "mac_test_support.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace corvane_test;
using appkit_standin::Call;

namespace {

enum class HostHas { Nothing, CGLContextOnly, AppKitContext };

struct RenderCase {
    const char *name;
    HostHas host;
    bool oversized; // a render that fails with the mask framebuffer bound, incomplete
    PF_Err result;
    std::vector<std::string> lastCommands;
    std::vector<Call> calls;
    bool hostCurrentAfter;
};

void PrintTo(const RenderCase &renderCase, std::ostream *out) { *out << renderCase.name; }

struct Observed {
    PF_Err result = PF_Err_NONE;
    std::vector<std::string> commands;
    std::vector<appkit_standin::Event> events;
    CGLContextObj currentAfter = nullptr;
    NSOpenGLContext *appKitCurrentAfter = nil;
};

class MacPluginGuard : public ::testing::TestWithParam<RenderCase> {
protected:
    void SetUp() override
    {
        mac_test::ResetThread();
        RenderCall setup(host);
        ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);
        RenderCall params(host);
        ASSERT_EQ(host.ParamsSetup(params), PF_Err_NONE);
        instances = mac_plugin::MakeInstances(host);
    }
    void TearDown() override
    {
        RenderCall setdown(host);
        EXPECT_EQ(host.GlobalSetdown(setdown), PF_Err_NONE);
        mac_test::ResetThread();
    }

    // On a host thread of its own: a first render starts the render context,
    // then its commands are recorded through the measured render.
    Observed RenderOnHostThread(const RenderCase &renderCase, NSOpenGLContext *hostContext)
    {
        Observed observed;
        std::thread thread([&] {
            const auto &frames = mac_plugin::FrameSet();
            if (mac_plugin::Render(host, instances, frames[0]).render != PF_Err_NONE)
                return;
            mac_test::ResetThread();
            mac_test::RecordCommandsOfCurrentBinding();
            if (renderCase.host == HostHas::CGLContextOnly)
                CGLSetCurrentContext([hostContext CGLContextObj]);
            else if (renderCase.host == HostHas::AppKitContext)
                [hostContext makeCurrentContext];
            appkit_standin::ClearEvents();

            observed.result = mac_plugin::Render(host, instances,
                                                 renderCase.oversized ? mac_plugin::OversizedFrame() : frames[1])
                                  .render;
            observed.commands = mac_test::Commands();
            observed.events = appkit_standin::Events();
            observed.currentAfter = CGLGetCurrentContext();
            observed.appKitCurrentAfter = [NSOpenGLContext currentContext];
            mac_test::ResetThread();
        });
        thread.join();
        return observed;
    }

    TestHost host{CORVANE_MAC_PLUGIN_PATH};
    std::vector<Instance> instances;
};

TEST_P(MacPluginGuard, HostContextsComeBackUnderTheFlushRule)
{
    const RenderCase &renderCase = GetParam();
    NSOpenGLContext *hostContext = mac_test::NewHostContext();
    const Observed observed = RenderOnHostThread(renderCase, hostContext);

    EXPECT_EQ(observed.result, renderCase.result);
    ASSERT_GE(observed.commands.size(), renderCase.lastCommands.size());
    const std::vector<std::string> last(observed.commands.end() - std::ptrdiff_t(renderCase.lastCommands.size()),
                                        observed.commands.end());
    EXPECT_EQ(last, renderCase.lastCommands);

    std::vector<Call> calls;
    for (const appkit_standin::Event &event : observed.events)
        calls.push_back(event.call);
    EXPECT_EQ(calls, renderCase.calls);
    // The render made its own context current, then the guard switched away.
    ASSERT_FALSE(observed.events.empty());
    EXPECT_NE(observed.events.front().context, nullptr);
    EXPECT_NE(observed.events.front().context, [hostContext CGLContextObj]);
    EXPECT_EQ(observed.events.back().context,
              renderCase.hostCurrentAfter ? [hostContext CGLContextObj] : nullptr);
    EXPECT_EQ(observed.currentAfter, renderCase.hostCurrentAfter ? [hostContext CGLContextObj] : nullptr);
    if (renderCase.host == HostHas::AppKitContext) {
        EXPECT_EQ(observed.appKitCurrentAfter, hostContext);
    }
    [hostContext release];
}

// The last render command unbinds the frame's textures (the input texture stays
// for the next frame); a failed render's is the framebuffer test that stopped it.
INSTANTIATE_TEST_SUITE_P(
    Table, MacPluginGuard,
    ::testing::Values(
        RenderCase{"NothingCurrentRenderFlushedThenLeft", HostHas::Nothing, false, PF_Err_NONE,
                   {"glBindTexture", "glGetIntegerv", "glFlush"},
                   {Call::AppKitMakeCurrent, Call::CGLSetCurrent}, false},
        RenderCase{"HostCGLContextRenderFlushedThenRestored", HostHas::CGLContextOnly, false, PF_Err_NONE,
                   {"glBindTexture", "glGetIntegerv", "glFlush"},
                   {Call::AppKitMakeCurrent, Call::CGLSetCurrent}, true},
        RenderCase{"HostAppKitContextRestoredThroughAppKitWithoutFlush", HostHas::AppKitContext, false,
                   PF_Err_NONE, {"glBindFramebuffer", "glBindTexture"},
                   {Call::AppKitMakeCurrent, Call::AppKitMakeCurrent}, true},
        RenderCase{"FailedRenderWithIncompleteFramebufferNotFlushed", HostHas::Nothing, true,
                   PF_Err_OUT_OF_MEMORY, {"glCheckFramebufferStatus", "glGetIntegerv", "glCheckFramebufferStatus"},
                   {Call::AppKitMakeCurrent, Call::CGLSetCurrent}, false}),
    [](const ::testing::TestParamInfo<RenderCase> &info) { return std::string(info.param.name); });

} // namespace

// The context guard over the stand-in AppKit/CGL: what it records, how it
// restores the host's contexts, and when it flushes the context it leaves.
#include <gtest/gtest.h>

#include "AESDK_OpenGL.h"
#include "mac_test_support.h"

#include <glbinding/gl/enum.h>
#include <glbinding/gl/functions.h>

#include <memory>
#include <string>
#include <vector>

using namespace AESDK_OpenGL;
using appkit_standin::Call;

namespace {

struct NSRelease {
    void operator()(NSOpenGLContext *context) const { [context release]; }
};
using HostContext = std::unique_ptr<NSOpenGLContext, NSRelease>;

class MacGuard : public ::testing::Test {
protected:
    void SetUp() override { mac_test::ResetThread(); }
    void TearDown() override { mac_test::ResetThread(); }

    // Starts the plug-in's context (left current) and records its commands.
    void StartPlugin()
    {
        AESDK_OpenGL_Startup(plugin, nullptr);
        mac_test::RecordCommandsOfCurrentBinding();
    }

    HostContext host{mac_test::NewHostContext()};
    AESDK_OpenGL_EffectCommonData plugin;
};

TEST_F(MacGuard, HostAppKitContextIsRestoredThroughAppKitWithoutFlush)
{
    [host.get() makeCurrentContext];
    {
        SaveRestoreOGLContext guard;
        StartPlugin();
        appkit_standin::ClearEvents();
    }
    EXPECT_EQ(mac_test::Calls(), std::vector<Call>{Call::AppKitMakeCurrent});
    EXPECT_EQ(appkit_standin::Events()[0].context, [host.get() CGLContextObj]);
    EXPECT_TRUE(mac_test::Commands().empty());
    EXPECT_EQ([NSOpenGLContext currentContext], host.get());
    EXPECT_EQ(CGLGetCurrentContext(), [host.get() CGLContextObj]);
}

TEST_F(MacGuard, RecordedContextsStillCurrentMeansNothingHappens)
{
    StartPlugin();
    {
        SaveRestoreOGLContext guard;
        appkit_standin::ClearEvents();
    }
    EXPECT_TRUE(mac_test::Calls().empty());
    EXPECT_TRUE(mac_test::Commands().empty());
    EXPECT_EQ([NSOpenGLContext currentContext], plugin.nsContext);
    EXPECT_EQ(CGLGetCurrentContext(), plugin.cglContext);
}

TEST_F(MacGuard, NothingCurrentAtConstructionLeavesNothingCurrentAfterFlushing)
{
    {
        SaveRestoreOGLContext guard;
        StartPlugin();
        appkit_standin::ClearEvents();
    }
    const std::vector<std::string> flushed = {"glGetIntegerv", "glFlush"};
    EXPECT_EQ(mac_test::Commands(), flushed);
    EXPECT_EQ(mac_test::Calls(), std::vector<Call>{Call::CGLSetCurrent});
    EXPECT_EQ(appkit_standin::Events()[0].context, nullptr);
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
}

// The recorded AppKit context may be released inside the guard's scope, as
// GLOBAL_SETDOWN does with the process-wide context that GLOBAL_SETUP left
// AppKit reporting: the guard still puts it back, then lets it go.
TEST_F(MacGuard, RecordedAppKitContextReleasedInsideTheScopeIsRestoredThenReleased)
{
    NSOpenGLContext *recorded = mac_test::NewHostContext();
    const CGLContextObj recordedCGL = [recorded CGLContextObj];
    [recorded makeCurrentContext];
    {
        SaveRestoreOGLContext guard;
        StartPlugin();
        [recorded release];
        appkit_standin::ClearEvents();
    }
    const auto events = appkit_standin::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].call, Call::AppKitMakeCurrent);
    EXPECT_EQ(events[0].context, recordedCGL);
    EXPECT_EQ(events[1].call, Call::ContextReleased);
    EXPECT_EQ(events[1].context, recordedCGL);
    EXPECT_TRUE(mac_test::Commands().empty());
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
}

// What the plug-in's context has bound for drawing when the guard switches
// back to a host CGL context that AppKit did not report.
enum class DrawTarget { DefaultFramebuffer, CompleteFramebuffer, IncompleteFramebuffer };

struct FlushCase {
    const char *name;
    DrawTarget drawTarget;
    std::vector<std::string> commands;
};

void PrintTo(const FlushCase &flushCase, std::ostream *out) { *out << flushCase.name; }

class MacGuardFlushRule : public MacGuard, public ::testing::WithParamInterface<FlushCase> {};

// Framebuffer and texture live in the plug-in's context and go with it.
void BindDrawTarget(DrawTarget target)
{
    if (target == DrawTarget::DefaultFramebuffer)
        return;
    gl::GLuint framebuffer = 0;
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, framebuffer);
    if (target == DrawTarget::CompleteFramebuffer) {
        gl::GLuint texture = 0;
        gl::glGenTextures(1, &texture);
        gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
        gl::glTexImage2D(gl::GL_TEXTURE_2D, 0, gl::GL_RGBA8, 4, 4, 0, gl::GL_RGBA, gl::GL_UNSIGNED_BYTE,
                         nullptr);
        gl::glFramebufferTexture2D(gl::GL_FRAMEBUFFER, gl::GL_COLOR_ATTACHMENT0, gl::GL_TEXTURE_2D, texture, 0);
    }
}

TEST_P(MacGuardFlushRule, HostCGLContextIsRestoredThroughCGL)
{
    const FlushCase &flushCase = GetParam();
    CGLSetCurrentContext([host.get() CGLContextObj]); // AppKit reports nil
    {
        SaveRestoreOGLContext guard;
        StartPlugin();
        BindDrawTarget(flushCase.drawTarget);
        mac_test::ResetThread();
        mac_test::RecordCommandsOfCurrentBinding();
        [plugin.nsContext makeCurrentContext];
        appkit_standin::ClearEvents();
    }
    EXPECT_EQ(mac_test::Commands(), flushCase.commands);
    const auto events = appkit_standin::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].call, Call::CGLSetCurrent);
    EXPECT_EQ(events[0].context, [host.get() CGLContextObj]);
    EXPECT_EQ(CGLGetCurrentContext(), [host.get() CGLContextObj]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MacGuardFlushRule,
    ::testing::Values(
        FlushCase{"DefaultFramebufferFlushesThenSwitches", DrawTarget::DefaultFramebuffer,
                  {"glGetIntegerv", "glFlush"}},
        FlushCase{"CompleteFramebufferFlushesThenSwitches", DrawTarget::CompleteFramebuffer,
                  {"glGetIntegerv", "glCheckFramebufferStatus", "glFlush"}},
        FlushCase{"IncompleteFramebufferSwitchesWithoutFlush", DrawTarget::IncompleteFramebuffer,
                  {"glGetIntegerv", "glCheckFramebufferStatus"}}),
    [](const ::testing::TestParamInfo<FlushCase> &info) { return std::string(info.param.name); });

} // namespace

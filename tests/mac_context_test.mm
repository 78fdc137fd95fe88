// Starting, switching to and releasing the plug-in's contexts through the
// macOS layer, over the stand-in AppKit/CGL.
#include <gtest/gtest.h>

#include "AESDK_OpenGL.h"
#include "mac_test_support.h"

#include <glbinding/ContextInfo.h>
#include <glbinding/Version.h>
#include <glbinding/gl/enum.h>
#include <glbinding/gl/functions.h>

#include <algorithm>
#include <memory>
#include <thread>

using namespace AESDK_OpenGL;
using appkit_standin::Call;

namespace {

class MacContext : public ::testing::Test {
protected:
    void SetUp() override { mac_test::ResetThread(); }
    void TearDown() override { mac_test::ResetThread(); }
};

const appkit_standin::Event *FirstEvent(const std::vector<appkit_standin::Event> &events, Call call)
{
    for (const appkit_standin::Event &event : events)
        if (event.call == call)
            return &event;
    return nullptr;
}

TEST_F(MacContext, PixelFormatIsAskedWithTheThirteenValuesInOrder)
{
    AESDK_OpenGL_EffectCommonData data;
    AESDK_OpenGL_Startup(data, nullptr);

    const auto events = appkit_standin::Events();
    const appkit_standin::Event *asked = FirstEvent(events, Call::PixelFormatRequested);
    ASSERT_NE(asked, nullptr);
    const std::vector<uint32_t> expected = {
        74,         // closest policy
        72,         // no recovery
        11, 0,      // alpha size
        8, 24,      // colour size
        13, 0,      // stencil size
        12, 0,      // depth size
        99, 0x3200, // 3.2 core profile
        0,
    };
    EXPECT_EQ(asked->attributes, expected);
}

TEST_F(MacContext, StartupLeavesTheNewCoreContextCurrentAndReleasesThePixelFormat)
{
    AESDK_OpenGL_EffectCommonData data;
    AESDK_OpenGL_Startup(data, nullptr);

    ASSERT_NE(data.nsContext, nil);
    EXPECT_EQ(data.cglContext, [data.nsContext CGLContextObj]);
    EXPECT_EQ([NSOpenGLContext currentContext], data.nsContext);
    EXPECT_EQ(CGLGetCurrentContext(), data.cglContext);
    EXPECT_FALSE(data.contextStarted);
    EXPECT_FALSE(data.glExtensions.empty());
    EXPECT_GE(glbinding::ContextInfo::version(), glbinding::Version(3, 2));
    gl::GLint profile = 0;
    gl::glGetIntegerv(gl::GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_NE(profile & 0x1, 0); // core profile bit

    const std::vector<Call> expected = {Call::PixelFormatRequested, Call::ContextCreated,
                                        Call::PixelFormatReleased, Call::AppKitMakeCurrent};
    EXPECT_EQ(mac_test::Calls(), expected);
}

TEST_F(MacContext, RenderContextIsMadeWithTheProcessWideOneAsShareContext)
{
    AESDK_OpenGL_EffectCommonData global;
    AESDK_OpenGL_Startup(global, nullptr);
    AESDK_OpenGL_EffectCommonData render;
    appkit_standin::ClearEvents();
    AESDK_OpenGL_Startup(render, &global);

    const auto events = appkit_standin::Events();
    const appkit_standin::Event *created = FirstEvent(events, Call::ContextCreated);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->context, render.cglContext);
    EXPECT_EQ(created->share, global.cglContext);
}

// A texture made in one render context is seen by another that shares the
// process-wide context, and not by a context outside that group.
TEST_F(MacContext, RenderContextsShareObjectsThroughTheProcessWideContext)
{
    AESDK_OpenGL_EffectCommonData global;
    AESDK_OpenGL_Startup(global, nullptr);
    AESDK_OpenGL_EffectCommonData first;
    AESDK_OpenGL_Startup(first, &global);
    AESDK_OpenGL_EffectCommonData second;
    AESDK_OpenGL_Startup(second, &global);
    AESDK_OpenGL_EffectCommonData outsider;
    AESDK_OpenGL_Startup(outsider, nullptr);

    first.SetPluginContext();
    gl::GLuint texture = 0;
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
    gl::glFlush();

    second.SetPluginContext();
    EXPECT_EQ(gl::glIsTexture(texture), gl::GL_TRUE);
    outsider.SetPluginContext();
    EXPECT_EQ(gl::glIsTexture(texture), gl::GL_FALSE);
}

// The context left behind is not flushed: AppKit's switch also switches CGL.
TEST_F(MacContext, SetPluginContextSwitchesThroughAppKitWithoutFlushing)
{
    AESDK_OpenGL_EffectCommonData left;
    AESDK_OpenGL_Startup(left, nullptr);
    AESDK_OpenGL_EffectCommonData target;
    AESDK_OpenGL_Startup(target, nullptr);
    left.SetPluginContext();
    mac_test::ResetThread();
    mac_test::RecordCommandsOfCurrentBinding();
    [left.nsContext makeCurrentContext];
    appkit_standin::ClearEvents();

    target.SetPluginContext();

    EXPECT_TRUE(mac_test::Commands().empty());
    EXPECT_EQ(mac_test::Calls(), std::vector<Call>{Call::AppKitMakeCurrent});
    EXPECT_EQ([NSOpenGLContext currentContext], target.nsContext);
    EXPECT_EQ(CGLGetCurrentContext(), target.cglContext);
}

// With no context of its own, the object leaves none current, flushing the
// one it leaves under the flush rule.
TEST_F(MacContext, SetPluginContextWithoutContextLeavesNoneCurrent)
{
    AESDK_OpenGL_EffectCommonData started;
    AESDK_OpenGL_Startup(started, nullptr);
    mac_test::RecordCommandsOfCurrentBinding();
    appkit_standin::ClearEvents();

    AESDK_OpenGL_EffectCommonData empty;
    empty.SetPluginContext();

    const std::vector<std::string> flushed = {"glGetIntegerv", "glFlush"};
    EXPECT_EQ(mac_test::Commands(), flushed);
    EXPECT_EQ(mac_test::Calls(), std::vector<Call>{Call::CGLSetCurrent});
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
}

TEST_F(MacContext, SetPluginContextWithoutContextAndNothingCurrentDoesNothing)
{
    AESDK_OpenGL_EffectCommonData empty;
    empty.SetPluginContext();

    EXPECT_TRUE(mac_test::Calls().empty());
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
}

// AppKit and CGL keep their current context per thread: render threads start
// and switch their own contexts at once, and the tear-down thread releases them.
TEST_F(MacContext, RenderThreadsStartTheirContextsAtOnceEachOnItsOwnThread)
{
    AESDK_OpenGL_EffectCommonData global;
    {
        SaveRestoreOGLContext guard;
        AESDK_OpenGL_Startup(global, nullptr);
    }
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<AESDK_OpenGL_EffectCommonData>> renders(kThreads);
    std::vector<int> ownContextCurrent(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            SaveRestoreOGLContext guard;
            renders[i] = std::make_unique<AESDK_OpenGL_EffectCommonData>();
            AESDK_OpenGL_Startup(*renders[i], &global);
            renders[i]->SetPluginContext();
            gl::GLuint texture = 0;
            gl::glGenTextures(1, &texture);
            gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
            ownContextCurrent[i] = [NSOpenGLContext currentContext] == renders[i]->nsContext &&
                                   CGLGetCurrentContext() == renders[i]->cglContext &&
                                   gl::glIsTexture(texture) == gl::GL_TRUE;
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_EQ(ownContextCurrent, std::vector<int>(kThreads, 1));
    EXPECT_EQ(CGLGetCurrentContext(), nullptr);
    renders.clear();
    const std::vector<Call> calls = mac_test::Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::ContextReleased), kThreads);
}

TEST_F(MacContext, DestructorReleasesTheContextWithoutSwitching)
{
    AESDK_OpenGL_EffectCommonData kept;
    AESDK_OpenGL_Startup(kept, nullptr);
    const void *releasedContext = nullptr;
    {
        AESDK_OpenGL_EffectCommonData data;
        AESDK_OpenGL_Startup(data, nullptr);
        releasedContext = data.cglContext;
        kept.SetPluginContext();
        appkit_standin::ClearEvents();
    }

    const auto events = appkit_standin::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].call, Call::ContextReleased);
    EXPECT_EQ(events[0].context, releasedContext);
    EXPECT_EQ(CGLGetCurrentContext(), kept.cglContext);
}

TEST_F(MacContext, DestructorOfAnUnstartedObjectReleasesNothing)
{
    { AESDK_OpenGL_EffectCommonData data; }
    EXPECT_TRUE(mac_test::Calls().empty());
}

// Without a pixel format or a context there is nothing to make current; the
// start fails as the Windows layer's does and stores no handle.
TEST_F(MacContext, StartupThrowsPlatformCallWhenAppKitMakesNoPixelFormatOrContext)
{
    for (bool failFormat : {true, false}) {
        SCOPED_TRACE(failFormat ? "no pixel format" : "no context");
        mac_test::ResetThread();
        if (failFormat)
            appkit_standin::FailNextPixelFormat();
        else
            appkit_standin::FailNextContext();
        AESDK_OpenGL_EffectCommonData data;
        try {
            AESDK_OpenGL_Startup(data, nullptr);
            ADD_FAILURE() << "no fault thrown";
        } catch (const AESDK_OpenGL_Fault &fault) {
            EXPECT_EQ(fault.errorCode, AESDK_OpenGL_Err_PlatformCall);
        }
        EXPECT_EQ(data.nsContext, nil);
        EXPECT_EQ(data.cglContext, nullptr);
        EXPECT_EQ(CGLGetCurrentContext(), nullptr);
        const std::vector<Call> calls = mac_test::Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::ContextCreated), 0);
        if (!failFormat) {
            EXPECT_EQ(calls.back(), Call::PixelFormatReleased);
        }
    }
}

// A context that does not become current is a failed start: the context made
// for it is released again, nothing is stored, and the same object starts
// cleanly afterwards.
TEST_F(MacContext, ContextThatDoesNotBecomeCurrentLeavesNoContextBehind)
{
    AESDK_OpenGL_EffectCommonData data;
    appkit_standin::FailNextMakeCurrent();
    try {
        AESDK_OpenGL_Startup(data, nullptr);
        ADD_FAILURE() << "no fault thrown";
    } catch (const AESDK_OpenGL_Fault &fault) {
        EXPECT_EQ(fault.errorCode, AESDK_OpenGL_Err_PlatformCall);
    }
    EXPECT_EQ(data.nsContext, nil);
    EXPECT_EQ(data.cglContext, nullptr);
    EXPECT_TRUE(data.glExtensions.empty());
    EXPECT_EQ([NSOpenGLContext currentContext], nil);
    const auto events = appkit_standin::Events();
    const appkit_standin::Event *created = FirstEvent(events, Call::ContextCreated);
    const appkit_standin::Event *released = FirstEvent(events, Call::ContextReleased);
    ASSERT_NE(created, nullptr);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->context, created->context);

    AESDK_OpenGL_Startup(data, nullptr);
    ASSERT_NE(data.nsContext, nil);
    EXPECT_EQ(CGLGetCurrentContext(), data.cglContext);
    EXPECT_FALSE(data.glExtensions.empty());
}

} // namespace

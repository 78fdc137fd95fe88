/*
 * Checks how the render data starts, shares and releases its EGL contexts, and how the context
 * guard puts back whatever the host had current. Each test opens a SaveRestoreOGLContext before
 * starting render data through the support helpers, so the host's context and client API are
 * restored when the test ends. Two helper contexts stand in for a host context and for an unshared
 * context whose texture names overlap ours, which lets a test tell on which context a deletion
 * ran.
 */
#include "AESDK_OpenGL.h"
#include "gl_base_support.h"
#include "support/egl_display.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <thread>
#include <vector>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

using corvane_test::SurfacelessDisplay;

void ReleaseCurrent()
{
    // The context EGL reports as current depends on the bound client API, so OpenGL is bound
    // first; otherwise a context made current under OpenGL would go unseen and stay current.
    eglBindAPI(EGL_OPENGL_API);
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// A context of the host's own, on the same display as ours.
struct HostContext {
    // Created without a config and sharing with nothing; a failed create leaves EGL_NO_CONTEXT,
    // which the test asserts against before using it.
    EGLDisplay display = SurfacelessDisplay();
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    HostContext() { eglBindAPI(EGL_OPENGL_API); }
    ~HostContext()
    {
        // Released first because EGL defers destroying a context that is still current.
        ReleaseCurrent();
        eglDestroyContext(display, context);
    }
};

// A context sharing nothing with ours, current once made, with textures of its
// own under the same small names ours use.
struct UnsharedContext {
    UnsharedContext()
    {
        // A null share source gives a context with its own object namespace, and it is left
        // current so the textures below are made in it.
        AESDK_OpenGL_Startup(*data, nullptr);
        // glGenTextures only reserves names; binding each one makes it a texture object, so
        // glIsTexture reports it later. A fresh namespace hands out small names, so these overlap
        // names the render data's objects may hold.
        glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
        for (GLuint name : textures)
            glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Makes it current and expects every texture of its own still there.
    void ExpectTexturesKept()
    {
        // Made current again because the test has switched to other contexts since construction.
        data->SetPluginContext();
        for (GLuint name : textures)
            EXPECT_EQ(glIsTexture(name), GL_TRUE) << name;
    }

    std::unique_ptr<AESDK_OpenGL_EffectCommonData> data = std::make_unique<AESDK_OpenGL_EffectCommonData>();
    std::vector<GLuint> textures = std::vector<GLuint>(32);
};

} // namespace

// Each of two starts must print output matching the whole startup report pattern, so a second
// start repeats the report rather than staying quiet, and the recorded extension set must include
// uniform buffer objects.
TEST(ContextStart, EachStartPrintsOneReportAndRecordsItsExtensions)
{
    SaveRestoreOGLContext guard;
    ::testing::internal::CaptureStdout();
    auto first = gl_base_test::StartRenderData();
    const std::string firstOutput = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    auto second = gl_base_test::StartRenderData();
    const std::string secondOutput = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(std::regex_match(firstOutput, std::regex(gl_base_test::kStartupReport))) << firstOutput;
    EXPECT_TRUE(std::regex_match(secondOutput, std::regex(gl_base_test::kStartupReport))) << secondOutput;
    EXPECT_FALSE(first->glExtensions.empty());
    EXPECT_EQ(first->glExtensions.count(gl::GLextension::GL_ARB_uniform_buffer_object), 1u);
}

TEST(ContextStart, RenderContextSharesObjectsWithTheProcessWideOne)
{
    SaveRestoreOGLContext guard;
    auto first = gl_base_test::StartRenderData();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Flushed so the texture made on the first context is visible from the second one.
    glFlush();

    // Starting the second render data makes its context current, so glIsTexture here asks that
    // context; TRUE shows both share objects with the process-wide context.
    auto second = gl_base_test::StartRenderData();
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    // The texture is deleted back on the context that made it.
    first->SetPluginContext();
    glDeleteTextures(1, &texture);
}

// With nothing current beforehand, the guard must leave nothing current both after a start and
// after the render data is destroyed inside a guard.
TEST(ContextGuard, LeavesNoContextCurrentWhenNoneWas)
{
    ReleaseCurrent();
    std::unique_ptr<AESDK_OpenGL_EffectRenderData> data;
    {
        SaveRestoreOGLContext guard;
        data = gl_base_test::StartRenderData();
        EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    }
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    {
        SaveRestoreOGLContext guard;
        data.reset(); // as at tear-down
    }
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
}

TEST(ContextGuard, RestoresTheHostsContextAndClientApi)
{
    HostContext host;
    ASSERT_NE(host.context, EGL_NO_CONTEXT);
    ASSERT_EQ(eglMakeCurrent(host.display, EGL_NO_SURFACE, EGL_NO_SURFACE, host.context), EGL_TRUE);
    // The ES API is bound after the host context is made current, so the guard has to restore the
    // client API as well as the context.
    eglBindAPI(EGL_OPENGL_ES_API);
    {
        SaveRestoreOGLContext guard;
        auto data = gl_base_test::StartRenderData();
        EXPECT_NE(eglGetCurrentContext(), host.context);
    }
    EXPECT_EQ(eglQueryAPI(), static_cast<EGLenum>(EGL_OPENGL_ES_API));
    // The host context was made current under the OpenGL API, so that API is bound again before
    // asking which context is current.
    eglBindAPI(EGL_OPENGL_API);
    EXPECT_EQ(eglGetCurrentContext(), host.context);
}

// Destroying the render data while an unshared context is current must switch to the render data's
// own context first; otherwise its deletes would remove the unshared context's textures with the
// same names.
TEST(RenderDataLifetime, ObjectsAreDeletedOnTheirOwnContext)
{
    SaveRestoreOGLContext guard;
    auto data = gl_base_test::StartRenderData();
    AESDK_OpenGL_InitResources(*data, 8, 8);
    const GLuint textures[] = {data->outputTexture, data->keyMaskTexture};
    const GLuint buffers[] = {data->quadVertexBuffer, data->boxUniformBuffer};
    const GLuint programs[] = {data->overlayProgram, data->swizzleProgram};

    // An unshared context with objects of its own under the same small names
    // is current when the render data goes.
    UnsharedContext other;

    data.reset();

    other.ExpectTexturesKept();
    // The process-wide context shares objects with the render data's, so the deleted names must be
    // gone when looked up there.
    gl_base_test::ProcessWideContext()->SetPluginContext();
    for (GLuint name : textures)
        EXPECT_EQ(glIsTexture(name), GL_FALSE) << name;
    for (GLuint name : buffers)
        EXPECT_EQ(glIsBuffer(name), GL_FALSE) << name;
    for (GLuint name : programs)
        EXPECT_EQ(glIsProgram(name), GL_FALSE) << name;
}

// The render data's context stays current on another thread while it is destroyed here; an EGL
// context can be current on one thread at a time, so the release cannot switch to it and must
// delete nothing through the unshared context and leave no context current.
TEST(RenderDataLifetime, ContextCurrentOnAnotherThreadDeletesNothingElsewhere)
{
    SaveRestoreOGLContext guard;
    auto data = gl_base_test::StartRenderData();
    AESDK_OpenGL_InitResources(*data, 8, 8);
    ReleaseCurrent();

    // holding tells the main thread the context is now held; finish lets the holder release it
    // only after the reset and its check.
    std::promise<void> holding, finish;
    std::thread holder([&] {
        data->SetPluginContext();
        holding.set_value();
        finish.get_future().wait();
        ReleaseCurrent();
    });
    holding.get_future().wait();

    UnsharedContext other;

    data.reset(); // its context cannot be made current here
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    finish.set_value();
    holder.join();

    other.ExpectTexturesKept();
}

// A render data that was never started has no context, so destroying it must not change which
// context is current.
TEST(RenderDataLifetime, NeverStartedRenderDataReleasesNothing)
{
    SaveRestoreOGLContext guard;
    auto data = gl_base_test::StartRenderData();
    const EGLContext current = eglGetCurrentContext();
    delete new AESDK_OpenGL_EffectRenderData;
    EXPECT_EQ(eglGetCurrentContext(), current);
}

// A share source whose context EGL does not know makes the context step fail.
TEST(ContextStart, FailedStartLeavesTheObjectAsItWasAndCanBeRetried)
{
    SaveRestoreOGLContext guard;
    AESDK_OpenGL_EffectCommonData unknownShare;
    int notAContext = 0;
    // A pointer to an int is not an EGL context, so creating a context that shares with it fails.
    unknownShare.eglContext = &notAContext;

    AESDK_OpenGL_EffectRenderData data;
    AESDK_OpenGL_Err code = AESDK_OpenGL_Err_None;
    try {
        AESDK_OpenGL_Startup(data, &unknownShare);
    } catch (const AESDK_OpenGL_Fault &fault) {
        code = fault.errorCode;
    }
    unknownShare.eglContext = nullptr; // not ours to destroy
    EXPECT_EQ(code, AESDK_OpenGL_Err_PlatformCall);
    // A failed start leaves no context and no extensions recorded, so the same object can be
    // started again, as the next call does.
    EXPECT_EQ(data.eglContext, nullptr);
    EXPECT_TRUE(data.glExtensions.empty());

    AESDK_OpenGL_Startup(data, gl_base_test::ProcessWideContext().get());
    EXPECT_NE(data.eglContext, nullptr);
    EXPECT_EQ(eglGetCurrentContext(), data.eglContext);
}

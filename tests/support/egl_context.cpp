/*
 * Creates an OpenGL 3.3 core context on Mesa's surfaceless EGL platform, with no drawing surface,
 * makes it current on the constructing thread and points glbinding at it; the destructor undoes
 * this in reverse order. The EGL handles live in State behind a unique_ptr, so the header needs no
 * EGL include. Each failing step throws runtime_error naming that step; context creation and
 * making it current also release what was made before them.
 */
#include "egl_context.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <glbinding/Binding.h>

#include <stdexcept>
#include <string>

namespace corvane_test {

struct EglContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("EGL: ") + what + " failed");
}

EGLDisplay surfacelessDisplay()
{
    // An extension entry point, fetched at run time; the result is null where the extension is
    // missing.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        fail("eglGetPlatformDisplayEXT lookup");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        fail("surfaceless display");
    return display;
}

} // namespace

EglContext::EglContext() : state_(std::make_unique<State>())
{
    state_->display = surfacelessDisplay();
    if (!eglInitialize(state_->display, nullptr, nullptr))
        fail("eglInitialize");
    if (!eglBindAPI(EGL_OPENGL_API))
        fail("eglBindAPI");

    // Any one config with pbuffer surfaces and OpenGL rendering is taken.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(state_->display, configAttribs, &config, 1, &count) || count < 1)
        fail("eglChooseConfig");

    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    state_->context = eglCreateContext(state_->display, config, EGL_NO_CONTEXT, contextAttribs);
    if (state_->context == EGL_NO_CONTEXT) {
        eglTerminate(state_->display);
        fail("eglCreateContext");
    }
    // No draw or read surface, so all rendering goes to framebuffer objects.
    if (!eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context)) {
        eglDestroyContext(state_->display, state_->context);
        eglTerminate(state_->display);
        fail("eglMakeCurrent");
    }
    // One context per test process: any fixed handle identifies it.
    glbinding::Binding::initialize(1, true, false);
    glbinding::Binding::resolveFunctions();
}

EglContext::~EglContext()
{
    // Releases glbinding's state for handle 1 while the context still exists, pairing the
    // initialise call.
    glbinding::Binding::releaseContext(1);
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state_->display, state_->context);
    eglTerminate(state_->display);
}

} // namespace corvane_test

// Linux context layer: OpenGL 3.3 core contexts on Mesa's surfaceless EGL
// platform, with no window and no surface.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"
#include "SharedBinding.h"

#include <glbinding/ContextInfo.h>

#include <mutex>

namespace AESDK_OpenGL {
namespace {

[[noreturn]] void ThrowPlatformFault()
{
    throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
}

// The surfaceless display, initialised once per process and kept until exit:
// terminating it would take every context of the process with it.
EGLDisplay ProcessDisplay()
{
    static EGLDisplay display = [] {
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return EGL_NO_DISPLAY;
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (candidate == EGL_NO_DISPLAY || eglInitialize(candidate, nullptr, nullptr) != EGL_TRUE)
            return EGL_NO_DISPLAY;
        return candidate;
    }();
    if (display == EGL_NO_DISPLAY)
        ThrowPlatformFault();
    return display;
}

// Destroys a context that has not been handed to its object yet.
struct PendingContext {
    EGLDisplay display;
    EGLContext context;
    ~PendingContext()
    {
        if (context != EGL_NO_CONTEXT) {
            if (eglGetCurrentContext() == context)
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
    }
};

EGLContext CreateContext(EGLDisplay display, EGLContext shareContext)
{
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION_KHR, 3,
        EGL_CONTEXT_MINOR_VERSION_KHR, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR,
        EGL_NONE,
    };
    // Configless: no surface is ever made, and every context shares one format.
    const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, shareContext, attributes);
    if (context == EGL_NO_CONTEXT)
        ThrowPlatformFault();
    return context;
}

} // namespace

void AESDK_OpenGL_Startup(AESDK_OpenGL_EffectCommonData &data, const AESDK_OpenGL_EffectCommonData *shareSource)
{
    const EGLDisplay display = ProcessDisplay();
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        ThrowPlatformFault();
    const EGLContext shareContext =
        shareSource != nullptr ? static_cast<EGLContext>(shareSource->eglContext) : EGL_NO_CONTEXT;

    // Until every step has succeeded the new context belongs to no object, so
    // a failed start leaves data as it was.
    PendingContext pending{display, CreateContext(display, shareContext)};
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, pending.context) != EGL_TRUE)
        ThrowPlatformFault();

    InitializeOpenGLBindings();
    std::set<gl::GLextension> extensions = glbinding::ContextInfo::extensions();

    // A restarted object gives up its earlier context.
    if (data.eglContext != nullptr)
        eglDestroyContext(static_cast<EGLDisplay>(data.eglDisplay), static_cast<EGLContext>(data.eglContext));
    data.eglDisplay = display;
    data.eglContext = pending.context;
    pending.context = EGL_NO_CONTEXT;
    data.glExtensions = std::move(extensions);
}

void AESDK_OpenGL_EffectCommonData::SetPluginContext()
{
    if (eglContext == nullptr)
        return; // never started: nothing of this object can be current
    const auto display = static_cast<EGLDisplay>(eglDisplay);
    eglBindAPI(EGL_OPENGL_API);
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(eglContext)) !=
        EGL_TRUE) {
        // Current on another thread, for one: leave none current here rather
        // than send this object's commands (its deletions) to another context.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // Not useCurrentContext: the library would ask GLX for the current context
    // (GLX knows none under EGL) and register a state of its own for it.
    UseSharedBinding();
}

AESDK_OpenGL_EffectCommonData::~AESDK_OpenGL_EffectCommonData()
{
    if (eglContext != nullptr) {
        const auto display = static_cast<EGLDisplay>(eglDisplay);
        const auto context = static_cast<EGLContext>(eglContext);
        // A context current on this thread would outlive its destruction.
        eglBindAPI(EGL_OPENGL_API);
        if (eglGetCurrentContext() == context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        eglContext = nullptr;
    }
}

SaveRestoreOGLContext::SaveRestoreOGLContext()
{
    // Our contexts are of the OpenGL API; the thread's own choice of API is
    // put back when the guard ends.
    savedAPI = eglQueryAPI();
    eglBindAPI(EGL_OPENGL_API);
    savedContext = eglGetCurrentContext();
    if (savedContext != EGL_NO_CONTEXT) {
        savedDisplay = eglGetCurrentDisplay();
        savedDrawSurface = eglGetCurrentSurface(EGL_DRAW);
        savedReadSurface = eglGetCurrentSurface(EGL_READ);
    }
}

SaveRestoreOGLContext::~SaveRestoreOGLContext()
{
    eglBindAPI(EGL_OPENGL_API);
    const EGLContext current = eglGetCurrentContext();
    if (savedContext == EGL_NO_CONTEXT) {
        if (current != EGL_NO_CONTEXT)
            eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    } else if (current != savedContext || eglGetCurrentDisplay() != savedDisplay ||
               eglGetCurrentSurface(EGL_DRAW) != savedDrawSurface ||
               eglGetCurrentSurface(EGL_READ) != savedReadSurface) {
        eglMakeCurrent(static_cast<EGLDisplay>(savedDisplay), static_cast<EGLSurface>(savedDrawSurface),
                       static_cast<EGLSurface>(savedReadSurface), static_cast<EGLContext>(savedContext));
    }
    if (savedAPI != EGL_NONE)
        eglBindAPI(static_cast<EGLenum>(savedAPI));
}

} // namespace AESDK_OpenGL

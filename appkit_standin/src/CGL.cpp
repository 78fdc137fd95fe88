// CGL contexts as EGL contexts on Mesa's surfaceless platform: no window, no
// surface, made current with no draw or read surface.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "StandinInternal.h"

// Owns one EGL context; CreateContext allocates it with new and DestroyContext deletes it.
struct _CGLContextObject {
    EGLContext egl = EGL_NO_CONTEXT;
};

namespace appkit_standin {
namespace {

// CGL's current context, per thread as on a Mac.
thread_local CGLContextObj t_current = nullptr;

EGLDisplay Display()
{
    // Built once on first use; when the extension is missing or eglInitialize fails, every later
    // call gets EGL_NO_DISPLAY too, so CreateContext keeps returning null.
    static const EGLDisplay display = [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && !eglInitialize(d, nullptr, nullptr))
            return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

EGLConfig ChooseConfig(const FormatRequest &format)
{
    // The colour size is split evenly over red, green and blue: 24 asks for 8 bits each, and 25
    // also asks for 8 because the remainder is dropped.
    const EGLint channel = format.colorSize / 3;
    const EGLint attributes[] = {
        EGL_RED_SIZE, channel, EGL_GREEN_SIZE, channel, EGL_BLUE_SIZE, channel,
        EGL_ALPHA_SIZE, format.alphaSize, EGL_DEPTH_SIZE, format.depthSize,
        EGL_STENCIL_SIZE, format.stencilSize,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Only one config is asked for; a count below one means nothing matched.
    if (!eglChooseConfig(Display(), attributes, &config, 1, &count) || count < 1)
        return nullptr;
    return config;
}

} // namespace

CGLContextObj CreateContext(const FormatRequest &format, CGLContextObj share)
{
    if (Display() == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;
    EGLConfig config = ChooseConfig(format);
    if (!config)
        return nullptr;
    const EGLint core32[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    const EGLint legacy[] = {EGL_NONE};
    // 0x3200 equals NSOpenGLProfileVersion3_2Core; any other profile passes no attributes and
    // takes EGL's default context.
    const EGLint *attributes = format.profile == 0x3200 ? core32 : legacy;
    // With a share source the new context shares its objects with that context.
    EGLContext egl = eglCreateContext(Display(), config, share ? share->egl : EGL_NO_CONTEXT, attributes);
    if (egl == EGL_NO_CONTEXT)
        return nullptr;
    auto *ctx = new _CGLContextObject;
    ctx->egl = egl;
    return ctx;
}

void DestroyContext(CGLContextObj ctx)
{
    if (!ctx)
        return;
    // Only the calling thread's current context is checked; releasing it first keeps t_current
    // from pointing at freed memory.
    if (t_current == ctx)
        MakeCurrent(nullptr);
    eglDestroyContext(Display(), ctx->egl);
    delete ctx;
}

bool MakeCurrent(CGLContextObj ctx)
{
    // The bound API is per thread, and releasing needs it to be OpenGL too.
    eglBindAPI(EGL_OPENGL_API);
    // Surfaceless, so no draw or read surface; on failure t_current keeps its old value.
    if (!eglMakeCurrent(Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, ctx ? ctx->egl : EGL_NO_CONTEXT))
        return false;
    t_current = ctx;
    return true;
}

} // namespace appkit_standin

extern "C" CGLContextObj CGLGetCurrentContext(void)
{
    if (appkit_standin::RecordingQueries())
        appkit_standin::Record({appkit_standin::Call::CGLCurrentQueried, appkit_standin::t_current, nullptr, {}});
    return appkit_standin::t_current;
}

extern "C" CGLError CGLSetCurrentContext(CGLContextObj ctx)
{
    // The event is recorded before the attempt, so a refused switch still shows in the log.
    appkit_standin::Record({appkit_standin::Call::CGLSetCurrent, ctx, nullptr, {}});
    return appkit_standin::MakeCurrent(ctx) ? kCGLNoError : kCGLBadContext;
}

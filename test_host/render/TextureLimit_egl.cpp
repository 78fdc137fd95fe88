// GL_MAX_TEXTURE_SIZE from an OpenGL 3.3 core context on Mesa's surfaceless
// EGL platform, the kind of context the plug-in renders with here.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "PictureLimits.h"

namespace corvane_render {
namespace {

constexpr unsigned kGlMaxTextureSize = 0x0D33;
using GetIntegerv = void (*)(unsigned pname, int *data);

// Made current on this thread for the question, and let go again.
class ScratchContext {
public:
    explicit ScratchContext(EGLDisplay display) : display_(display) {
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION_KHR, 3,
            EGL_CONTEXT_MINOR_VERSION_KHR, 3,
            EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR,
            EGL_NONE,
        };
        context_ = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        current_ = context_ != EGL_NO_CONTEXT &&
                   eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    ~ScratchContext() {
        if (current_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    }
    ScratchContext(const ScratchContext &) = delete;
    ScratchContext &operator=(const ScratchContext &) = delete;
    bool current() const { return current_; }

private:
    EGLDisplay display_;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
};

} // namespace

long LargestTextureSide() {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return 0;
    // The display stays initialised: the plug-in's layer uses the same one,
    // and terminating it would end its contexts too.
    const EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) return 0;
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return 0;
    const auto getIntegerv = reinterpret_cast<GetIntegerv>(eglGetProcAddress("glGetIntegerv"));
    ScratchContext context(display);
    if (!context.current() || getIntegerv == nullptr) return 0;
    int largest = 0;
    getIntegerv(kGlMaxTextureSize, &largest);
    return largest;
}

} // namespace corvane_render

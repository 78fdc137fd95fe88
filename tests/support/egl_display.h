#pragma once
// Mesa's surfaceless EGL display, the one the plug-in's Linux layer uses, for
// tests that make contexts of a host's own.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace corvane_test {

inline EGLDisplay SurfacelessDisplay()
{
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

} // namespace corvane_test

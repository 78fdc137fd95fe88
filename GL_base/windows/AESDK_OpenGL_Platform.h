// Windows members of the OpenGL layer's context data and context guard.
#pragma once

#include <string>

// The three window-system handle types, declared as <windows.h> declares them
// (STRICT handles), so that this header does not pull <windows.h> and its
// macros into every user of the layer.
struct HWND__;
struct HDC__;
struct HGLRC__;
typedef HWND__ *HWND;
typedef HDC__ *HDC;
typedef HGLRC__ *HGLRC;

// Hidden window, its device context (carries the pixel format), the context,
// and the name of the window class registered for this object.
#define AESDK_OPENGL_PLATFORM_MEMBERS \
    HWND hiddenWindow = nullptr;      \
    HDC windowDC = nullptr;           \
    HGLRC wglContext = nullptr;       \
    std::string windowClassName;

// What was current on the thread when the guard was made.
#define AESDK_OPENGL_GUARD_MEMBERS \
    HDC savedDC = nullptr;         \
    HGLRC savedWGLContext = nullptr;

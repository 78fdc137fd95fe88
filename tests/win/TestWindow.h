// Windows of the tests: the layer's window class names, and a small window of
// the test's own whose device context has an OpenGL pixel format.
#pragma once

#include "WinHeaders.h"

#include <string>
#include <vector>

// The class name the layer gives its numberth hidden window.
inline std::string className(int number)
{
    return "AESDK_OpenGL_Win_Class" + std::to_string(number);
}

inline bool classRegistered(const std::string &name)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    return GetClassInfoExA(GetModuleHandleA(nullptr), name.c_str(), &windowClass) != 0;
}

// The numbers of the layer's window classes registered now (for the
// executable's instance), among the first 256.
inline std::vector<int> registeredLayerClasses()
{
    std::vector<int> numbers;
    for (int n = 0; n < 256; ++n) {
        if (classRegistered(className(n))) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// How many of the layer's hidden windows the calling thread has.
inline int layerWindowsOfThisThread()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM counter) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof(name));
            if (std::string(name).rfind("AESDK_OpenGL_Win_Class", 0) == 0) {
                ++*reinterpret_cast<int *>(counter);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// An 8 x 8 window of class windowClassName (registered for it) with an RGBA
// pixel format of 32 colour bits and depthBits depth bits.
class TestWindow {
public:
    TestWindow(const char *windowClassName, BYTE depthBits) : className_(windowClassName)
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className_.c_str();
        RegisterClassExA(&windowClass);
        window = CreateWindowExA(0, className_.c_str(), "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                 nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR descriptor{};
        descriptor.nSize = sizeof(descriptor);
        descriptor.nVersion = 1;
        descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
        descriptor.iPixelType = PFD_TYPE_RGBA;
        descriptor.cColorBits = 32;
        descriptor.cDepthBits = depthBits;
        SetPixelFormat(dc, ChoosePixelFormat(dc, &descriptor), &descriptor);
    }
    ~TestWindow()
    {
        ReleaseDC(window, dc);
        DestroyWindow(window);
        UnregisterClassA(className_.c_str(), GetModuleHandleA(nullptr));
    }
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;

    HWND window = nullptr;
    HDC dc = nullptr;

private:
    std::string className_;
};

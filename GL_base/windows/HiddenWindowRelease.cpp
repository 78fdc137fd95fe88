#include "HiddenWindowRelease.h"

#include <mutex>
#include <vector>

namespace AESDK_OpenGL {
namespace {

struct HandedOverWindow {
    DWORD thread;
    HWND window;
    HDC windowDC;
    std::string className;
};

std::mutex S_handedOverLock;
std::vector<HandedOverWindow> S_handedOver;

void releaseNow(HWND window, HDC windowDC, const std::string &className)
{
    if (windowDC) {
        ReleaseDC(window, windowDC);
    }
    if (window) {
        DestroyWindow(window);
    }
    UnregisterClassA(className.c_str(), nullptr);
}

} // namespace

void ReleaseHiddenWindow(HWND window, HDC windowDC, const std::string &className) noexcept
{
    if (window && !IsWindow(window)) {
        // Its thread has ended and the system destroyed the window (and the
        // device context with it); only the class is left.
        window = nullptr;
        windowDC = nullptr;
    }
    if (window) {
        const DWORD owner = GetWindowThreadProcessId(window, nullptr);
        if (owner != GetCurrentThreadId()) {
            try {
                std::lock_guard<std::mutex> lock(S_handedOverLock);
                S_handedOver.push_back({owner, window, windowDC, className});
            } catch (...) {
                // Out of memory: the hidden window stays until its thread ends.
            }
            return;
        }
    }
    releaseNow(window, windowDC, className);
}

void ReleaseHandedOverWindows() noexcept
{
    try {
        const DWORD self = GetCurrentThreadId();
        std::lock_guard<std::mutex> lock(S_handedOverLock);
        for (auto it = S_handedOver.begin(); it != S_handedOver.end();) {
            if (!IsWindow(it->window)) {
                UnregisterClassA(it->className.c_str(), nullptr);
                it = S_handedOver.erase(it);
            } else if (it->thread == self) {
                releaseNow(it->window, it->windowDC, it->className);
                it = S_handedOver.erase(it);
            } else {
                ++it;
            }
        }
    } catch (...) {
        // A failed lock leaves the list for the next call.
    }
}

} // namespace AESDK_OpenGL

// Releasing a context's hidden window, its device context and its window class.
//
// Only the thread that made a window may destroy it. A render context's window
// is made on its render thread but may be released on the tear-down thread; such
// a window is handed over and destroyed later by its own thread (at that
// thread's next context start or release), or, once that thread has ended and
// the system has destroyed the window with it, its class is unregistered by
// whichever thread comes next. The windows use DefWindowProcA and the
// executable's instance, so one that is still waiting never calls into the
// plug-in's module.
#pragma once

#include "WinHeaders.h"

#include <string>

namespace AESDK_OpenGL {

// Releases the device context, destroys the window and unregisters the class
// now when the window is the calling thread's (or is already gone); otherwise
// hands all three over to the window's thread. Unregisters the class also when
// there is no window, ignoring failures. Throws nothing.
void ReleaseHiddenWindow(HWND window, HDC windowDC, const std::string &className) noexcept;

// Releases what other threads handed over to the calling thread, and the
// classes of handed-over windows whose thread has ended. Throws nothing.
void ReleaseHandedOverWindows() noexcept;

} // namespace AESDK_OpenGL

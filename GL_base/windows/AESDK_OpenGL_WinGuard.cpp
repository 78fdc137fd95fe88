// The context guard: records the thread's device context and context and puts
// them back. Never flushes.
#include "AESDK_OpenGL.h"

#include "WinHeaders.h"

namespace AESDK_OpenGL {

SaveRestoreOGLContext::SaveRestoreOGLContext()
{
    savedWGLContext = wglGetCurrentContext();
    savedDC = wglGetCurrentDC();
}

SaveRestoreOGLContext::~SaveRestoreOGLContext()
{
    if (wglGetCurrentContext() == savedWGLContext && wglGetCurrentDC() == savedDC) {
        return;
    }
    // A null saved context leaves the thread with none current.
    wglMakeCurrent(savedDC, savedWGLContext);
}

} // namespace AESDK_OpenGL

#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"
#include "SharedBinding.h"

#include <glbinding/CallbackMask.h>
#include <glbinding/ContextInfo.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/Meta.h>
#include <glbinding/Version.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl33core/gl.h>

#include <iostream>
#include <mutex>

using namespace gl33core;

namespace AESDK_OpenGL {

void PrintGLErrorAfterCall(const glbinding::FunctionCall &)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::cout << "error: " << error << std::endl;
}

namespace {

// Every context shares one command state, so the mask is armed in it once, with
// the first registration, and never written again while render threads read
// it. The callback is one process-wide setting.
void ArmErrorCallback()
{
    glbinding::setCallbackMaskExcept(glbinding::CallbackMask::After, {"glGetError"});
    glbinding::setAfterCallback(PrintGLErrorAfterCall);
}

// Render threads may start their contexts at the same moment; each report's
// six lines are written under this one lock, so reports never interleave.
std::mutex S_reportLock;

} // namespace

void InitializeOpenGLBindings()
{
    RegisterSharedBinding(kPrintGLDiagnostics ? ArmErrorCallback : nullptr);

    const std::lock_guard<std::mutex> lock(S_reportLock);
    std::cout << std::endl;
    std::cout << "OpenGL Version:  " << glbinding::ContextInfo::version() << std::endl;
    std::cout << "OpenGL Vendor:   " << glbinding::ContextInfo::vendor() << std::endl;
    std::cout << "OpenGL Renderer: " << glbinding::ContextInfo::renderer() << std::endl;
    std::cout << "OpenGL Revision: " << glbinding::Meta::glRevision() << " (gl.xml)" << std::endl;
    std::cout << std::endl;
}

} // namespace AESDK_OpenGL

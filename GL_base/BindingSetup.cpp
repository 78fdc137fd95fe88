#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"

#include <glbinding/Binding.h>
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

void InitializeOpenGLBindings(glbinding::ContextHandle bindingContext)
{
    // The handle is already registered by the slot pool, so this only points
    // the calling thread at it; addresses resolve lazily on first use.
    glbinding::Binding::useContext(bindingContext);

    if (kPrintGLDiagnostics) {
        // The mask lives in each context's command state; the callback is one
        // process-wide setting, installed at the first start.
        glbinding::setCallbackMaskExcept(glbinding::CallbackMask::After, {"glGetError"});
        static std::once_flag callbackInstalled;
        std::call_once(callbackInstalled, [] { glbinding::setAfterCallback(PrintGLErrorAfterCall); });
    }

    std::cout << std::endl;
    std::cout << "OpenGL Version:  " << glbinding::ContextInfo::version() << std::endl;
    std::cout << "OpenGL Vendor:   " << glbinding::ContextInfo::vendor() << std::endl;
    std::cout << "OpenGL Renderer: " << glbinding::ContextInfo::renderer() << std::endl;
    std::cout << "OpenGL Revision: " << glbinding::Meta::glRevision() << " (gl.xml)" << std::endl;
    std::cout << std::endl;
}

} // namespace AESDK_OpenGL

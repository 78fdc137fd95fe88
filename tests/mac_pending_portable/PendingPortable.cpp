// TEMPORARY: the portable pieces the macOS layer calls, as the macOS build
// needs them, until GL_base's own land on this branch. The slots are registered
// with the binding library all at once on first use, so render threads never
// grow its per-context state while others call commands; they are not reused.
#include "BindingSlots.h"

#include <glbinding/Binding.h>
#include <glbinding/CallbackMask.h>
#include <glbinding/ContextInfo.h>
#include <glbinding/FunctionCall.h>
#include <glbinding/Meta.h>
#include <glbinding/Version.h>
#include <glbinding/callbacks.h>
#include <glbinding/gl/enum.h>
#include <glbinding/gl/functions.h>
#include <glbinding/gl/types.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace AESDK_OpenGL {
namespace {

constexpr glbinding::ContextHandle kSlots = 64;
std::mutex g_slotsMutex;
glbinding::ContextHandle g_nextSlot = 0;

void PrintGLErrorAfterCall(const glbinding::FunctionCall &)
{
    const gl::GLenum error = gl::glGetError();
    if (error != gl::GL_NO_ERROR)
        std::cout << "error: " << error << std::endl;
}

} // namespace

glbinding::ContextHandle AcquireBindingSlot()
{
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    if (g_nextSlot == 0) {
        for (glbinding::ContextHandle slot = 1; slot <= kSlots; ++slot)
            glbinding::Binding::initialize(slot, false, false);
        g_nextSlot = 1;
    }
    if (g_nextSlot > kSlots)
        std::abort();
    return g_nextSlot++;
}

void ReleaseBindingSlot(glbinding::ContextHandle) {}

void InitializeOpenGLBindings(glbinding::ContextHandle context)
{
    glbinding::Binding::useContext(context);
    glbinding::setCallbackMaskExcept(glbinding::CallbackMask::After, {"glGetError"});
    static std::once_flag installed;
    std::call_once(installed, [] { glbinding::setAfterCallback(PrintGLErrorAfterCall); });
    std::cout << std::endl
              << "OpenGL Version:  " << glbinding::ContextInfo::version() << std::endl
              << "OpenGL Vendor:   " << glbinding::ContextInfo::vendor() << std::endl
              << "OpenGL Renderer: " << glbinding::ContextInfo::renderer() << std::endl
              << "OpenGL Revision: " << glbinding::Meta::glRevision() << " (gl.xml)" << std::endl
              << std::endl;
}

} // namespace AESDK_OpenGL

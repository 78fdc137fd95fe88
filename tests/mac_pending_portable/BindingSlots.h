// TEMPORARY stand-in for the portable binding-slot pool and binding set-up,
// used by the macOS layer's tests only while GL_base/BindingSlots.h has not
// landed on this branch. Delete this folder once it has.
#pragma once

#include <glbinding/ContextHandle.h>

namespace AESDK_OpenGL {

glbinding::ContextHandle AcquireBindingSlot();
void ReleaseBindingSlot(glbinding::ContextHandle slot);
void InitializeOpenGLBindings(glbinding::ContextHandle context);

} // namespace AESDK_OpenGL

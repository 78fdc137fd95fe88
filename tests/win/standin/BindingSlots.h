// STAND-IN until GL_base/BindingSlots.h lands on this branch: the declarations
// the Windows layer is written against. Used only by the Windows test build
// when GL_base has no BindingSlots.h of its own. Delete with
// gl_base_standin.cpp.
#pragma once

#include <glbinding/ContextHandle.h>

namespace AESDK_OpenGL {

glbinding::ContextHandle AcquireBindingSlot();
void ReleaseBindingSlot(glbinding::ContextHandle slot);
void InitializeOpenGLBindings(glbinding::ContextHandle slot);

} // namespace AESDK_OpenGL

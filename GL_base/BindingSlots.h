// Binding-library context slots shared by every context of the process.
//
// glbinding keeps each context's command state in a vector inside every OpenGL
// function and grows all of those vectors when a new context is registered,
// while other threads may be calling through them. So the whole pool is
// registered once, at the first acquisition (the process-wide context's start,
// before any render thread exists), and contexts then only take and return
// handles. Our contexts are addressed by these handles, not by the handle the
// library would derive from the current context (none under EGL).
#pragma once

#include <glbinding/ContextHandle.h>

#include <cstddef>

namespace AESDK_OpenGL {

// Handles 1..kBindingSlotCount. Each costs the library one small state record
// per OpenGL function (about 45 KB a slot, under 3 MB for the pool).
constexpr std::size_t kBindingSlotCount = 64;

// Hands out a free handle; throws AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall)
// when every handle is in use.
glbinding::ContextHandle AcquireBindingSlot();

// Returns a handle from AcquireBindingSlot; 0 is ignored.
void ReleaseBindingSlot(glbinding::ContextHandle handle) noexcept;

} // namespace AESDK_OpenGL

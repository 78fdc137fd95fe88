// STAND-IN for the portable GL_base sources, only for the Windows layer test
// while they are not on this branch: a binding-slot pool and the binding
// set-up without the start-up report. Delete when GL_base's own sources land.
#include "BindingSlots.h"

#include <glbinding/Binding.h>

#include <mutex>
#include <vector>

namespace AESDK_OpenGL {
namespace {
std::mutex S_slotLock;
std::vector<glbinding::ContextHandle> S_freeSlots;
glbinding::ContextHandle S_nextSlot = 1;
} // namespace

glbinding::ContextHandle AcquireBindingSlot()
{
    std::lock_guard<std::mutex> lock(S_slotLock);
    if (!S_freeSlots.empty()) {
        const glbinding::ContextHandle slot = S_freeSlots.back();
        S_freeSlots.pop_back();
        return slot;
    }
    return S_nextSlot++;
}

void ReleaseBindingSlot(glbinding::ContextHandle slot)
{
    std::lock_guard<std::mutex> lock(S_slotLock);
    S_freeSlots.push_back(slot);
}

void InitializeOpenGLBindings(glbinding::ContextHandle slot)
{
    glbinding::Binding::initialize(slot, true, false);
}

} // namespace AESDK_OpenGL

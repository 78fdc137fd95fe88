/*
 * Keeps a process-wide pool of glbinding context handles. The first acquisition registers every
 * handle at once under the mutex. Later acquisitions hand out the lowest free handle, and a
 * release marks it free again.
 */
#include "BindingSlots.h"

#include "AESDK_OpenGL.h"

#include <glbinding/Binding.h>

#include <bitset>
#include <mutex>

namespace AESDK_OpenGL {
namespace {

std::mutex g_slotMutex;
bool g_slotsRegistered = false;
std::bitset<kBindingSlotCount> g_slotInUse;

} // namespace

glbinding::ContextHandle AcquireBindingSlot()
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    if (!g_slotsRegistered) {
        // Registers without making current or resolving: addresses are looked
        // up lazily per slot, on first use.
        for (std::size_t i = 0; i < kBindingSlotCount; ++i)
            glbinding::Binding::initialize(static_cast<glbinding::ContextHandle>(i + 1), false, false);
        g_slotsRegistered = true;
    }
    for (std::size_t i = 0; i < kBindingSlotCount; ++i) {
        if (!g_slotInUse[i]) {
            g_slotInUse[i] = true;
            // Slot i maps to handle i + 1, so handle 0 is never handed out. For example, if slots
            // 0 and 1 are taken, index 2 is free and handle 3 is returned.
            return static_cast<glbinding::ContextHandle>(i + 1);
        }
    }
    // Reached only when all kBindingSlotCount bits are set.
    throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
}

void ReleaseBindingSlot(glbinding::ContextHandle handle) noexcept
{
    // Range-checked before taking the lock, so 0 or a handle above the pool size returns without
    // touching the bitset. Releasing a handle that is already free leaves it free.
    if (handle < 1 || handle > static_cast<glbinding::ContextHandle>(kBindingSlotCount))
        return;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    g_slotInUse[static_cast<std::size_t>(handle - 1)] = false;
}

} // namespace AESDK_OpenGL

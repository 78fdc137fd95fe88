#include "SharedBinding.h"

#include <glbinding/Binding.h>
#include <glbinding/ContextHandle.h>

#include <atomic>
#include <mutex>

namespace AESDK_OpenGL {
namespace {

// Any handle will do: the library never has to tell our contexts apart.
constexpr glbinding::ContextHandle kSharedContext = 1;

std::once_flag g_registration;
std::atomic<bool> g_registered{false};

} // namespace

void RegisterSharedBinding(void (*onFirstRegistration)())
{
    std::call_once(g_registration, [onFirstRegistration] {
        // Registers, points this thread at the state and resolves every
        // address now, so no later call writes the state.
        glbinding::Binding::initialize(kSharedContext, true, true);
        if (onFirstRegistration != nullptr)
            onFirstRegistration();
        g_registered.store(true, std::memory_order_release);
    });
    glbinding::Binding::useContext(kSharedContext);
}

void UseSharedBinding() noexcept
{
    // Before the registration the library would register a context of its own
    // under our handle, and grow its state.
    if (g_registered.load(std::memory_order_acquire))
        glbinding::Binding::useContext(kSharedContext);
}

} // namespace AESDK_OpenGL

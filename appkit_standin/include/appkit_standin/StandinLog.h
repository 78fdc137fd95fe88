// What the stand-in AppKit/CGL was asked to do, readable from plain C++ tests,
// and the failures it can be told to produce.
#pragma once

#include <cstdint>
#include <vector>

namespace appkit_standin {

enum class Call {
    PixelFormatRequested, // initWithAttributes:; attributes: the list, end marker included
    PixelFormatReleased,  // context: the released NSOpenGLPixelFormat
    ContextCreated,      // context: the new CGL context; share: the share source's, or null
    ContextReleased,     // context: the CGL context of the released NSOpenGLContext
    AppKitMakeCurrent,   // makeCurrentContext; context: its CGL context
    AppKitClearCurrent,  // clearCurrentContext
    CGLSetCurrent,       // CGLSetCurrentContext; context: the target, may be null
};

struct Event {
    Call call;
    const void *context = nullptr;
    const void *share = nullptr;
    std::vector<uint32_t> attributes;
};

// Events of every thread in the order they happened.
std::vector<Event> Events();
void ClearEvents();

// The next pixel format or context made fails (initWithAttributes: or
// initWithFormat:shareContext: gives nil), once.
void FailNextPixelFormat();
void FailNextContext();

} // namespace appkit_standin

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
    // Queries, recorded only while RecordQueries(true) is in force:
    AppKitCurrentQueried, // +currentContext; context: the answer's CGL context, may be null
    CGLCurrentQueried,    // CGLGetCurrentContext; context: the answer, may be null
};

struct Event {
    Call call;
    const void *context = nullptr;
    const void *share = nullptr;
    std::vector<uint32_t> attributes;
    // The innermost autorelease pool open on the calling thread during the
    // call, null when none was.
    const void *pool = nullptr;
};

// Events of every thread in the order they happened.
std::vector<Event> Events();
// Also forgets RecordQueries.
void ClearEvents();

// Whether the two current-context queries are recorded as well; off until asked.
void RecordQueries(bool on);

// The next pixel format or context made fails (initWithAttributes: or
// initWithFormat:shareContext: gives nil), once.
void FailNextPixelFormat();
void FailNextContext();

// The next makeCurrentContext changes nothing current, once.
void FailNextMakeCurrent();

} // namespace appkit_standin

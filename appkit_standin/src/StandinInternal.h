// Shared by the stand-in's AppKit and CGL halves.
#pragma once

#include <OpenGL/OpenGL.h>
#include <appkit_standin/StandinLog.h>

namespace appkit_standin {

// What a pixel format asks of the contexts made with it.
struct FormatRequest {
    int32_t colorSize = 0;
    int32_t alphaSize = 0;
    int32_t depthSize = 0;
    int32_t stencilSize = 0;
    uint32_t profile = 0;
};

// Stamps the event with the calling thread's innermost autorelease pool.
void Record(Event event);
bool RecordingQueries();
bool TakePixelFormatFailure();
bool TakeContextFailure();
bool TakeMakeCurrentFailure();

// The innermost autorelease pool open on the calling thread, or null.
const void *CurrentAutoreleasePool();

// Null when EGL cannot make the context.
CGLContextObj CreateContext(const FormatRequest &format, CGLContextObj share);
// Leaves no context current first when ctx is current on the calling thread.
void DestroyContext(CGLContextObj ctx);
// CGLSetCurrentContext without an event; false when EGL refuses.
bool MakeCurrent(CGLContextObj ctx);

} // namespace appkit_standin

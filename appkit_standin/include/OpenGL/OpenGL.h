// Our stand-in for the CGL part of the macOS OpenGL framework: the handful of
// declarations the plug-in's macOS layer uses, backed by EGL on Linux.
#pragma once

#include <stdint.h>

typedef struct _CGLContextObject *CGLContextObj;
typedef int32_t CGLError;

enum {
    kCGLNoError = 0,
    kCGLBadContext = 10006,
};

#ifdef __cplusplus
extern "C" {
#endif

// The CGL context current on the calling thread, or null.
CGLContextObj CGLGetCurrentContext(void);

// Makes ctx current on the calling thread; null leaves none current. Does not
// change which NSOpenGLContext AppKit reports as current.
CGLError CGLSetCurrentContext(CGLContextObj ctx);

#ifdef __cplusplus
}
#endif

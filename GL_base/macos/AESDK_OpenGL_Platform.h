// macOS handles of a context data object and of the context guard. Plain C++
// files include this too, so the AppKit class is only named here, in a form
// both languages accept.
#pragma once

typedef struct _CGLContextObject *CGLContextObj;

#ifdef __OBJC__
@class NSOpenGLContext;
#else
typedef struct objc_object NSOpenGLContext;
#endif

// The CGL context underlies nsContext and lives as long as it; the object owns
// the one reference to nsContext that its creation gave.
#define AESDK_OPENGL_PLATFORM_MEMBERS \
    CGLContextObj cglContext = nullptr; \
    NSOpenGLContext *nsContext = nullptr;

// What the calling thread had current at the guard's construction, for CGL and
// for AppKit; the guard holds a reference to the AppKit context until it ends.
#define AESDK_OPENGL_GUARD_MEMBERS \
    CGLContextObj savedCGLContext = nullptr; \
    NSOpenGLContext *savedNSContext = nullptr;

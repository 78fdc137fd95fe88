// EGL handles of the Linux context layer. They are kept as untyped pointers
// (EGLDisplay, EGLContext and EGLSurface are all void *) so that users of the
// layer's contract do not pull in the EGL headers.
#pragma once

#define AESDK_OPENGL_PLATFORM_MEMBERS                                                              \
    void *eglDisplay = nullptr; /* EGLDisplay: the process's surfaceless display */                \
    void *eglContext = nullptr; /* EGLContext: owned by this object */

#define AESDK_OPENGL_GUARD_MEMBERS                                                                 \
    unsigned int savedAPI = 0;       /* EGLenum: the client API bound when the guard was made */   \
    void *savedDisplay = nullptr;    /* EGLDisplay */                                              \
    void *savedDrawSurface = nullptr; /* EGLSurface */                                             \
    void *savedReadSurface = nullptr; /* EGLSurface */                                             \
    void *savedContext = nullptr;    /* EGLContext: none when nothing was current */

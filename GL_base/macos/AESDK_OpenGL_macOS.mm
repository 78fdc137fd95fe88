// macOS side of the plug-in's OpenGL contexts: every context is an AppKit
// NSOpenGLContext with a 3.2 core profile, kept together with its CGL context.
// The guard puts back both the AppKit and the CGL context of the host; a switch
// through CGL first flushes the context it leaves, unless that context draws
// into an incomplete framebuffer.
#import <AppKit/AppKit.h>
#include <OpenGL/OpenGL.h>

#include <glbinding/ContextInfo.h>
#include <glbinding/gl/enum.h>
#include <glbinding/gl/functions.h>

#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"
#include "SharedBinding.h"

#include <set>
#include <utility>

namespace AESDK_OpenGL {
namespace {

// Drains on every way out; Drain() lets the happy path drain where it wants.
class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() : pool([[NSAutoreleasePool alloc] init]) {}
    ~ScopedAutoreleasePool() { Drain(); }
    ScopedAutoreleasePool(const ScopedAutoreleasePool &) = delete;
    ScopedAutoreleasePool &operator=(const ScopedAutoreleasePool &) = delete;

    void Drain()
    {
        [pool drain];
        pool = nil;
    }

private:
    NSAutoreleasePool *pool;
};

// The one reference the creation gives passes to the caller. A pixel format or
// context that AppKit cannot make is a platform fault, as on Windows: starting
// on without a context would send OpenGL commands to nothing.
NSOpenGLContext *createNSContext(NSOpenGLContext *shareContext, CGLContextObj &cglContext)
{
    ScopedAutoreleasePool pool;
    const NSOpenGLPixelFormatAttribute attributes[] = {
        NSOpenGLPFAClosestPolicy,
        NSOpenGLPFANoRecovery,
        NSOpenGLPFAAlphaSize, 0,
        NSOpenGLPFAColorSize, 24,
        NSOpenGLPFAStencilSize, 0,
        NSOpenGLPFADepthSize, 0,
        NSOpenGLPFAOpenGLProfile, NSOpenGLProfileVersion3_2Core,
        0,
    };
    NSOpenGLPixelFormat *format = [[NSOpenGLPixelFormat alloc] initWithAttributes:attributes];
    if (format == nil)
        throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
    NSOpenGLContext *context = [[NSOpenGLContext alloc] initWithFormat:format shareContext:shareContext];
    if (context == nil) {
        [format release];
        throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
    }
    cglContext = [context CGLContextObj];
    [format release];
    pool.Drain();
    return context;
}

// Switching through CGL does not flush for us; a context drawing into an
// incomplete framebuffer has nothing worth flushing.
void makeCurrentFlush(CGLContextObj target)
{
    CGLContextObj current = CGLGetCurrentContext();
    if (current == target)
        return;
    if (current != nullptr) {
        gl::GLint drawFramebuffer = 0;
        gl::glGetIntegerv(gl::GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        if (drawFramebuffer != 0) {
            if (gl::glCheckFramebufferStatus(gl::GL_FRAMEBUFFER) == gl::GL_FRAMEBUFFER_COMPLETE)
                gl::glFlush();
        } else {
            gl::glFlush();
        }
    }
    CGLSetCurrentContext(target);
}

// A context not yet handed to its object: if the start fails it is left and
// released, so a failed start leaves nothing behind and the next one starts
// clean.
class PendingContext {
public:
    explicit PendingContext(NSOpenGLContext *made) : context(made) {}
    ~PendingContext()
    {
        if (context == nil)
            return;
        if ([NSOpenGLContext currentContext] == context)
            [NSOpenGLContext clearCurrentContext];
        [context release];
    }
    PendingContext(const PendingContext &) = delete;
    PendingContext &operator=(const PendingContext &) = delete;

    NSOpenGLContext *Release()
    {
        NSOpenGLContext *taken = context;
        context = nil;
        return taken;
    }

    NSOpenGLContext *context;
};

} // namespace

AESDK_OpenGL_EffectCommonData::~AESDK_OpenGL_EffectCommonData()
{
    // The CGL context belongs to nsContext and goes with it.
    [nsContext release];
    nsContext = nil;
    cglContext = nullptr;
}

void AESDK_OpenGL_Startup(AESDK_OpenGL_EffectCommonData &data,
                          const AESDK_OpenGL_EffectCommonData *shareSource)
{
    CGLContextObj cglContext = nullptr;
    PendingContext pending(
        createNSContext(shareSource != nullptr ? shareSource->nsContext : nil, cglContext));
    [pending.context makeCurrentContext];
    // AppKit reports nothing, but a context that did not become current would
    // take none of the commands below, as on Windows.
    if (CGLGetCurrentContext() != cglContext)
        throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
    InitializeOpenGLBindings();
    std::set<gl::GLextension> extensions = glbinding::ContextInfo::extensions(nullptr);

    data.nsContext = pending.Release();
    data.cglContext = cglContext;
    data.glExtensions = std::move(extensions);
}

void AESDK_OpenGL_EffectCommonData::SetPluginContext()
{
    ScopedAutoreleasePool pool;
    // AppKit makes the CGL context current too, so the CGL step below neither
    // flushes nor switches unless this object has no context at all.
    if (nsContext != nil)
        [nsContext makeCurrentContext];
    makeCurrentFlush(cglContext);
    UseSharedBinding();
}

// The guard keeps the AppKit context it recorded alive until it has put it
// back: after GLOBAL_SETUP AppKit still reports the process-wide context, and
// GLOBAL_SETDOWN releases that very context inside its guard.
SaveRestoreOGLContext::SaveRestoreOGLContext()
{
    ScopedAutoreleasePool pool;
    savedNSContext = [[NSOpenGLContext currentContext] retain];
    savedCGLContext = CGLGetCurrentContext();
}

SaveRestoreOGLContext::~SaveRestoreOGLContext()
{
    ScopedAutoreleasePool pool;
    if (savedNSContext != [NSOpenGLContext currentContext] && savedNSContext != nil)
        [savedNSContext makeCurrentContext];
    makeCurrentFlush(savedCGLContext);
    [savedNSContext release];
    savedNSContext = nil;
}

} // namespace AESDK_OpenGL

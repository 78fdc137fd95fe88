// Our stand-in for the NSOpenGL part of AppKit, enough for the plug-in's macOS
// layer: pixel formats from an attribute list and contexts over CGL contexts.
#pragma once

#import <Foundation/Foundation.h>
#include <OpenGL/OpenGL.h>

#include <stdint.h>

typedef uint32_t NSOpenGLPixelFormatAttribute;

enum {
    NSOpenGLPFAColorSize = 8,
    NSOpenGLPFAAlphaSize = 11,
    NSOpenGLPFADepthSize = 12,
    NSOpenGLPFAStencilSize = 13,
    NSOpenGLPFANoRecovery = 72,
    NSOpenGLPFAClosestPolicy = 74,
    NSOpenGLPFAOpenGLProfile = 99,
};

enum {
    NSOpenGLProfileVersion3_2Core = 0x3200,
};

@interface NSOpenGLPixelFormat : NSObject {
@public
    int32_t _colorSize;
    int32_t _alphaSize;
    int32_t _depthSize;
    int32_t _stencilSize;
    uint32_t _profile;
}
// Nil when the list holds an attribute we do not know or a pixel format
// failure was asked for.
- (id)initWithAttributes:(const NSOpenGLPixelFormatAttribute *)attribs;
@end

@interface NSOpenGLContext : NSObject {
    CGLContextObj _cglContext;
}
// Nil for a nil format, or when the context cannot be made; share may be nil.
- (id)initWithFormat:(NSOpenGLPixelFormat *)format shareContext:(NSOpenGLContext *)share;
// Makes this context current on the calling thread for AppKit and for CGL.
- (void)makeCurrentContext;
- (CGLContextObj)CGLContextObj;
// What AppKit last made current on the calling thread (CGL switches do not
// change it), or nil.
+ (NSOpenGLContext *)currentContext;
// Leaves no context current on the calling thread, for AppKit and CGL.
+ (void)clearCurrentContext;
@end

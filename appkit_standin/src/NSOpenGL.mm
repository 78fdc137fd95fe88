// NSOpenGLPixelFormat and NSOpenGLContext over the stand-in CGL contexts.
// AppKit keeps its own current context per thread: makeCurrentContext sets
// both AppKit's and CGL's, CGLSetCurrentContext only CGL's.
#import <AppKit/AppKit.h>

#include "StandinInternal.h"

#include <vector>

namespace {

thread_local NSOpenGLContext *t_appkitCurrent = nil;

bool IsFlag(NSOpenGLPixelFormatAttribute attribute)
{
    return attribute == NSOpenGLPFANoRecovery || attribute == NSOpenGLPFAClosestPolicy;
}

bool IsValued(NSOpenGLPixelFormatAttribute attribute)
{
    switch (attribute) {
    case NSOpenGLPFAColorSize:
    case NSOpenGLPFAAlphaSize:
    case NSOpenGLPFADepthSize:
    case NSOpenGLPFAStencilSize:
    case NSOpenGLPFAOpenGLProfile:
        return true;
    default:
        return false;
    }
}

} // namespace

const void *appkit_standin::CurrentAutoreleasePool()
{
    return (const void *)[NSAutoreleasePool currentPool];
}

@implementation NSOpenGLPixelFormat

- (id)initWithAttributes:(const NSOpenGLPixelFormatAttribute *)attribs
{
    self = [super init];
    if (self == nil)
        return nil;
    appkit_standin::FormatRequest request;
    std::vector<uint32_t> asked;
    bool known = attribs != nullptr;
    for (const NSOpenGLPixelFormatAttribute *at = attribs; known; ++at) {
        asked.push_back(*at);
        if (*at == 0)
            break;
        if (IsFlag(*at))
            continue;
        if (!IsValued(*at)) {
            known = false;
            break;
        }
        const NSOpenGLPixelFormatAttribute value = at[1];
        asked.push_back(value);
        switch (*at) {
        case NSOpenGLPFAColorSize: request.colorSize = static_cast<int32_t>(value); break;
        case NSOpenGLPFAAlphaSize: request.alphaSize = static_cast<int32_t>(value); break;
        case NSOpenGLPFADepthSize: request.depthSize = static_cast<int32_t>(value); break;
        case NSOpenGLPFAStencilSize: request.stencilSize = static_cast<int32_t>(value); break;
        default: request.profile = value; break;
        }
        ++at;
    }
    appkit_standin::Record({appkit_standin::Call::PixelFormatRequested, nullptr, nullptr, asked});
    if (!known || appkit_standin::TakePixelFormatFailure()) {
        [self release];
        return nil;
    }
    _colorSize = request.colorSize;
    _alphaSize = request.alphaSize;
    _depthSize = request.depthSize;
    _stencilSize = request.stencilSize;
    _profile = request.profile;
    return self;
}

- (void)dealloc
{
    appkit_standin::Record({appkit_standin::Call::PixelFormatReleased, self, nullptr, {}});
    [super dealloc];
}

@end

@implementation NSOpenGLContext

- (id)initWithFormat:(NSOpenGLPixelFormat *)format shareContext:(NSOpenGLContext *)share
{
    self = [super init];
    if (self == nil)
        return nil;
    if (format == nil || appkit_standin::TakeContextFailure()) {
        [self release];
        return nil;
    }
    appkit_standin::FormatRequest request;
    request.colorSize = format->_colorSize;
    request.alphaSize = format->_alphaSize;
    request.depthSize = format->_depthSize;
    request.stencilSize = format->_stencilSize;
    request.profile = format->_profile;
    CGLContextObj shareCGL = share != nil ? [share CGLContextObj] : nullptr;
    _cglContext = appkit_standin::CreateContext(request, shareCGL);
    if (_cglContext == nullptr) {
        [self release];
        return nil;
    }
    appkit_standin::Record({appkit_standin::Call::ContextCreated, _cglContext, shareCGL, {}});
    return self;
}

- (void)dealloc
{
    if (_cglContext != nullptr) {
        appkit_standin::Record({appkit_standin::Call::ContextReleased, _cglContext, nullptr, {}});
        appkit_standin::DestroyContext(_cglContext);
        _cglContext = nullptr;
    }
    if (t_appkitCurrent == self)
        t_appkitCurrent = nil;
    [super dealloc];
}

- (void)makeCurrentContext
{
    appkit_standin::Record({appkit_standin::Call::AppKitMakeCurrent, _cglContext, nullptr, {}});
    if (appkit_standin::TakeMakeCurrentFailure())
        return;
    t_appkitCurrent = self;
    appkit_standin::MakeCurrent(_cglContext);
}

- (CGLContextObj)CGLContextObj
{
    return _cglContext;
}

+ (NSOpenGLContext *)currentContext
{
    if (appkit_standin::RecordingQueries())
        appkit_standin::Record({appkit_standin::Call::AppKitCurrentQueried,
                                t_appkitCurrent != nil ? [t_appkitCurrent CGLContextObj] : nullptr, nullptr, {}});
    return t_appkitCurrent;
}

+ (void)clearCurrentContext
{
    appkit_standin::Record({appkit_standin::Call::AppKitClearCurrent, nullptr, nullptr, {}});
    t_appkitCurrent = nil;
    appkit_standin::MakeCurrent(nullptr);
}

@end

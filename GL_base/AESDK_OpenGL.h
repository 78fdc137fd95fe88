// OpenGL support layer: the plug-in's context data, the objects a render thread
// draws with, the layer's faults, and the three platform operations whose bodies
// live in GL_base/<platform>.
#pragma once

#include <glbinding/ContextHandle.h>
#include <glbinding/gl/types.h>
#include <glbinding/gl/extension.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "AESDK_OpenGL_Platform.h" // AESDK_OPENGL_PLATFORM_MEMBERS, AESDK_OPENGL_GUARD_MEMBERS

namespace AESDK_OpenGL {

enum AESDK_OpenGL_Err : int32_t {
    AESDK_OpenGL_Err_None = 0,
    AESDK_OpenGL_Err_PlatformCall = 1,
    AESDK_OpenGL_Err_PlatformRelease = 2,
    AESDK_OpenGL_Err_ResourceCreate = 3,
    AESDK_OpenGL_Err_ResourceRelease = 4,
    AESDK_OpenGL_Err_MissingExtension = 5,
    AESDK_OpenGL_Err_Shader = 6,
    AESDK_OpenGL_Err_Unknown = 7,
};

struct AESDK_OpenGL_Fault {
    explicit AESDK_OpenGL_Fault(AESDK_OpenGL_Err code) : errorCode(code) {}
    AESDK_OpenGL_Err errorCode;
};

std::string ReportError(AESDK_OpenGL_Err code);

// One OpenGL context of the plug-in: the process-wide one, or the base of a
// render thread's data.
struct AESDK_OpenGL_EffectCommonData {
    AESDK_OpenGL_EffectCommonData();
    virtual ~AESDK_OpenGL_EffectCommonData();
    AESDK_OpenGL_EffectCommonData(const AESDK_OpenGL_EffectCommonData &) = delete;
    AESDK_OpenGL_EffectCommonData &operator=(const AESDK_OpenGL_EffectCommonData &) = delete;

    // Makes this object's context current on the calling thread and points the
    // binding library at it.
    void SetPluginContext();

    bool contextStarted = false;
    std::set<gl::GLextension> glExtensions;

    // The binding library's state slot for this context (see BindingSlots.h);
    // 0 until the context is started.
    glbinding::ContextHandle bindingContext = 0;

    AESDK_OPENGL_PLATFORM_MEMBERS
};

// A render thread's context plus the OpenGL objects it draws with. Name 0 means
// "not made".
struct AESDK_OpenGL_EffectRenderData : AESDK_OpenGL_EffectCommonData {
    AESDK_OpenGL_EffectRenderData();
    ~AESDK_OpenGL_EffectRenderData() override;

    gl::GLuint renderFramebuffer = 0;
    uint16_t frameWidth = 0;
    uint16_t frameHeight = 0;
    gl::GLuint outputTexture = 0;
    gl::GLuint keyMaskTexture = 0;
    gl::GLuint digitAtlasTexture = 0;
    gl::GLuint overlayProgram = 0;
    gl::GLuint swizzleProgram = 0;
    gl::GLuint maskFramebuffer = 0;
    gl::GLuint quadVertexArray = 0;
    gl::GLuint quadVertexBuffer = 0;
    gl::GLuint boxUniformBuffer = 0;
    // Overlay programs made for one frame's settings, by their variant code
    // (corvane::VariantCode); built on first use, kept until the destructor.
    std::map<uint32_t, gl::GLuint> overlayVariantPrograms;
};

// Starts data's context, sharing objects with shareSource's context when given,
// leaves it current, sets up the binding library and records the extensions.
void AESDK_OpenGL_Startup(AESDK_OpenGL_EffectCommonData &data,
                          const AESDK_OpenGL_EffectCommonData *shareSource);

// Records the thread's current context and makes it current again when it goes.
class SaveRestoreOGLContext {
public:
    SaveRestoreOGLContext();
    ~SaveRestoreOGLContext();
    SaveRestoreOGLContext(const SaveRestoreOGLContext &) = delete;
    SaveRestoreOGLContext &operator=(const SaveRestoreOGLContext &) = delete;

private:
    AESDK_OPENGL_GUARD_MEMBERS
};

// Frame resources and program build.
void AESDK_OpenGL_InitResources(AESDK_OpenGL_EffectRenderData &renderData, uint16_t width,
                                uint16_t height);
gl::GLuint AESDK_OpenGL_InitShaderFromBinary(const char *vertexText, uint32_t vertexLength,
                                             const char *fragmentText, uint32_t fragmentLength);
void AESDK_OpenGL_MakeReadyToRender(AESDK_OpenGL_EffectRenderData &renderData, gl::GLuint texture);
std::string CheckFramebufferStatus();
void AESDK_OpenGL_BindTextureToTarget(gl::GLuint program, int32_t texture, const std::string &samplerName);

} // namespace AESDK_OpenGL

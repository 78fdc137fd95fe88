// OpenGL support layer: the plug-in's context data, the objects a render thread
// draws with, the layer's faults, and the three platform operations whose bodies
// live in GL_base/<platform>.
#pragma once

#include <glbinding/gl/types.h>
#include <glbinding/gl/extension.h>

#include <cstdint>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "AE_Effect.h" // PF_PixelFloat

#include "AESDK_OpenGL_Platform.h" // AESDK_OPENGL_PLATFORM_MEMBERS, AESDK_OPENGL_GUARD_MEMBERS
#include "SharedLimits.h"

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

    AESDK_OPENGL_PLATFORM_MEMBERS
};

// Texels the blur's packed key distances reach beyond each side of the frame:
// four pixels a texel, enough for the widest blur window.
constexpr int kKeyPackMargin = corvane_shader_limits::PACK_MARGIN;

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

    // Mask pass: the keying programs, built on first use, and the blur's
    // key distances, row sums and column sums, four pixels of a row a texel
    // (RGBA32F; the distances reach kKeyPackMargin texels beyond each side).
    gl::GLuint keyMaskProgram = 0;
    gl::GLuint keyDistanceProgram = 0;
    gl::GLuint keyRowsProgram = 0;
    gl::GLuint keyColumnsProgram = 0;
    gl::GLuint keyCutProgram = 0;
    gl::GLuint keyDistanceTexture = 0;
    gl::GLuint keyRowsTexture = 0;
    gl::GLuint keyColumnsTexture = 0;

    // Transfers, kept across frames of one size: the input texture (RGBA32F),
    // the swizzle targets that 8- and 16-bit frames are read back from
    // (RGBA8, RGBA16; made on first use), and the float upload's staging.
    gl::GLuint inputTexture = 0;
    gl::GLuint readbackTexture8 = 0;
    gl::GLuint readbackTexture16 = 0;
    std::vector<PF_PixelFloat> floatStaging;

    // Overlay pass: the line coverage that the frame's line draws leave (R32F,
    // made on first use), and texture buffers that list per tile of the
    // frame what may show there (made on first use): per tile its first
    // entry and number of entries (RG32UI), then the entries (R32UI); one set
    // for the line draws' connections, one for the layer stack's boxes.
    struct TileListNames {
        gl::GLuint tableBuffer = 0;
        gl::GLuint tableTexture = 0;
        gl::GLuint entryBuffer = 0;
        gl::GLuint entryTexture = 0;
    };
    gl::GLuint lineCoverageTexture = 0;
    TileListNames lineTileLists;
    TileListNames boxTileLists;

    // Overlay programs made for frames' settings, by their variant code
    // (corvane::VariantCode), the one used last at the back; the overlay
    // pass keeps a few (corvane::VariantProgram).
    std::vector<std::pair<uint32_t, gl::GLuint>> overlayVariantPrograms;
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
// A program of the frame quad's vertex shader and fragmentText; throws as
// AESDK_OpenGL_InitShaderFromBinary does.
gl::GLuint AESDK_OpenGL_BuildFrameProgram(const char *fragmentText, uint32_t fragmentLength);
void AESDK_OpenGL_MakeReadyToRender(AESDK_OpenGL_EffectRenderData &renderData, gl::GLuint texture);
std::string CheckFramebufferStatus();
void AESDK_OpenGL_BindTextureToTarget(gl::GLuint program, int32_t texture, const std::string &samplerName);

// The frame's line coverage target (R32F), made at the frame size on first use.
gl::GLuint AESDK_OpenGL_LineCoverageTexture(AESDK_OpenGL_EffectRenderData &renderData);

// The swizzle target of a frame read back as pixelType: the 8- or 16-bit
// texture, made at the frame size on first use; 0 for any other type.
gl::GLuint AESDK_OpenGL_ReadbackTexture(AESDK_OpenGL_EffectRenderData &renderData, gl::GLenum pixelType);

} // namespace AESDK_OpenGL

/*
 * Creates and keeps the OpenGL objects a render data needs at its frame size.
 * AESDK_OpenGL_InitResources compares the requested size with the stored one and deletes every
 * frame-size object on a change. It then makes each object whose name is still 0, so repeated
 * calls at the same size make nothing new. The line-coverage and read-back textures are made only
 * on first request, at the stored size. Every texture comes from one helper that sets linear
 * filtering and edge clamping and allocates storage without data.
 */
#include "AESDK_OpenGL.h"
#include "ObjectNames.h"

#include "AE_Effect.h"
#include "Corvane_Shaders.h"

#include <glbinding/gl33core/gl.h>

using namespace gl33core;

namespace AESDK_OpenGL {
namespace {

// Size of the uniform buffer bound at point 0 for the overlay program's BBoxData block. It is
// allocated once with no data.
constexpr GLsizeiptr kBoxUniformBytes = 8192;

// Builds a four-vertex strip in pixel coordinates with UVs from 0 to 1. For example, a 1920x1080
// frame gives corners (0,0), (1920,0), (0,1080) and (1920,1080). The buffer is left bound to
// GL_ARRAY_BUFFER, and no attribute pointers are set here.
GLuint CreateQuad(uint16_t width, uint16_t height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // x, y, z, u, v per vertex, in triangle-strip order.
    const float vertices[20] = {
        0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        w,    0.0f, 0.0f, 1.0f, 0.0f,
        0.0f, h,    0.0f, 0.0f, 1.0f,
        w,    h,    0.0f, 1.0f, 1.0f,
    };
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    return buffer;
}

void SetFrameTextureParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(GL_CLAMP_TO_EDGE));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(GL_CLAMP_TO_EDGE));
}

// A texture of the frame's size with the frame textures' parameters; no data.
GLuint MakeFrameTexture(GLenum internalFormat, GLenum format, GLenum type, uint16_t width, uint16_t height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    SetFrameTextureParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
    return texture;
}

// Unbinds the texture and framebuffer first, then deletes each object whose size follows the
// frame. Programs and the uniform buffer stay. The quad goes because its vertices hold the old
// width and height. Swapping floatStaging with an empty vector frees its capacity, not just its
// contents.
void DeleteFrameSizeObjects(AESDK_OpenGL_EffectRenderData &data)
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebuffer(data.renderFramebuffer);
    DeleteTexture(data.outputTexture);
    DeleteTexture(data.keyMaskTexture);
    DeleteFramebuffer(data.maskFramebuffer);
    if (data.quadVertexArray != 0) {
        DeleteBuffer(data.quadVertexBuffer);
        glDeleteVertexArrays(1, &data.quadVertexArray);
        data.quadVertexArray = 0;
    }
    DeleteKeptFrameTextures(data);
    std::vector<PF_PixelFloat>().swap(data.floatStaging);
}

} // namespace

void AESDK_OpenGL_InitResources(AESDK_OpenGL_EffectRenderData &data, uint16_t width, uint16_t height)
{
    // The new size is stored before anything is deleted or made, so every object made below, and
    // every later on-request texture, uses it.
    const bool sizeChanged = width != data.frameWidth || height != data.frameHeight;
    data.frameWidth = width;
    data.frameHeight = height;
    if (sizeChanged)
        DeleteFrameSizeObjects(data);

    // Each name is stored as soon as it exists, so a throw below leaves every
    // object owned by the render data.
    if (data.quadVertexArray == 0) {
        glGenVertexArrays(1, &data.quadVertexArray);
        glBindVertexArray(data.quadVertexArray);
        data.quadVertexBuffer = CreateQuad(data.frameWidth, data.frameHeight);
        glBindVertexArray(0);
    }
    // Made without attachments; AESDK_OpenGL_MakeReadyToRender attaches a target texture each time
    // it is used.
    if (data.renderFramebuffer == 0) {
        glGenFramebuffers(1, &data.renderFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, data.renderFramebuffer);
    }
    if (data.outputTexture == 0)
        data.outputTexture =
            MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_UNSIGNED_BYTE, data.frameWidth, data.frameHeight);
    if (data.overlayProgram == 0)
        data.overlayProgram = AESDK_OpenGL_BuildFrameProgram(reinterpret_cast<const char *>(fragment_shader_data),
                                                             fragment_shader_data_len);
    if (data.swizzleProgram == 0)
        data.swizzleProgram = AESDK_OpenGL_BuildFrameProgram(
            reinterpret_cast<const char *>(fragment_shader2_data), fragment_shader2_data_len);
    if (data.keyMaskTexture == 0) {
        data.keyMaskTexture = MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, data.frameWidth, data.frameHeight);
        // Any pending GL error after the allocation becomes PF_Err_OUT_OF_MEMORY. The texture name
        // is already stored, so the render data still owns it.
        if (glGetError() != GL_NO_ERROR)
            throw PF_Err_OUT_OF_MEMORY;
    }
    if (data.maskFramebuffer == 0) {
        glGenFramebuffers(1, &data.maskFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, data.maskFramebuffer);
        // Attaches the key mask texture made just above; an incomplete framebuffer throws with its
        // name already stored.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.keyMaskTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw PF_Err_OUT_OF_MEMORY;
    }
    if (data.boxUniformBuffer == 0) {
        glGenBuffers(1, &data.boxUniformBuffer);
        glBindBuffer(GL_UNIFORM_BUFFER, data.boxUniformBuffer);
        glBufferData(GL_UNIFORM_BUFFER, kBoxUniformBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    // Kept from frame to frame, unlike a texture made by each upload.
    if (data.inputTexture == 0)
        data.inputTexture = MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, data.frameWidth, data.frameHeight);
    // Four pixels of a row a texel.
    const auto packedWidth = static_cast<uint16_t>((data.frameWidth + 3) / 4);
    // packedWidth rounds up, so a 1921-pixel row gives (1921 + 3) / 4 = 481 texels. The distance
    // texture adds kKeyPackMargin texels on each side of that.
    if (data.keyDistanceTexture == 0)
        data.keyDistanceTexture = MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT,
                                                   static_cast<uint16_t>(packedWidth + 2 * kKeyPackMargin),
                                                   data.frameHeight);
    if (data.keyRowsTexture == 0)
        data.keyRowsTexture = MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, packedWidth, data.frameHeight);
    if (data.keyColumnsTexture == 0)
        data.keyColumnsTexture = MakeFrameTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, packedWidth, data.frameHeight);

    // Binding point 0 is state of each context, so it is set on every call.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, data.boxUniformBuffer);
    // The block binding is stored in the program, so repeating it on each call changes nothing
    // after the first.
    const GLuint blockIndex = glGetUniformBlockIndex(data.overlayProgram, "BBoxData");
    glUniformBlockBinding(data.overlayProgram, blockIndex, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Every frame program pairs the given fragment text with the one embedded vertex shader.
GLuint AESDK_OpenGL_BuildFrameProgram(const char *fragmentText, uint32_t fragmentLength)
{
    return AESDK_OpenGL_InitShaderFromBinary(reinterpret_cast<const char *>(vertex_shader_data),
                                             vertex_shader_data_len, fragmentText, fragmentLength);
}

// Made on first request at the stored frame size. A size change deletes it with the other kept
// textures, so the next request remakes it at the new size.
GLuint AESDK_OpenGL_LineCoverageTexture(AESDK_OpenGL_EffectRenderData &data)
{
    if (data.lineCoverageTexture == 0)
        data.lineCoverageTexture = MakeFrameTexture(GL_R32F, GL_RED, GL_FLOAT, data.frameWidth, data.frameHeight);
    return data.lineCoverageTexture;
}

// Any pixel type other than 8- or 16-bit unsigned returns 0 and makes no texture.
GLuint AESDK_OpenGL_ReadbackTexture(AESDK_OpenGL_EffectRenderData &data, GLenum pixelType)
{
    // Normalised integer targets: the read-back takes their bytes as they are.
    if (pixelType == GL_UNSIGNED_BYTE) {
        if (data.readbackTexture8 == 0)
            data.readbackTexture8 =
                MakeFrameTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, data.frameWidth, data.frameHeight);
        return data.readbackTexture8;
    }
    if (pixelType == GL_UNSIGNED_SHORT) {
        if (data.readbackTexture16 == 0)
            data.readbackTexture16 =
                MakeFrameTexture(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, data.frameWidth, data.frameHeight);
        return data.readbackTexture16;
    }
    return 0;
}

} // namespace AESDK_OpenGL

// Moving a frame between the host's worlds and OpenGL at 8, 16 or 32-bit float depth.
#pragma once

#include "AE_Host.h"
#include "AESDK_OpenGL.h"

#include <glbinding/gl/types.h>
#include <glbinding/gl/enum.h>

#include <cstddef>
#include <memory>

namespace corvane {

// What the float iteration hands to the copy callbacks: a packed buffer of
// world-width rows and the world that gives the row length.
struct FloatCopyRefcon {
    PF_PixelFloat *buffer;
    const PF_EffectWorld *world;
};

PF_Err CopyPixelFloatIn(void *refcon, A_long x, A_long y, PF_PixelFloat *in, PF_PixelFloat *out);
PF_Err CopyPixelFloatOut(void *refcon, A_long x, A_long y, PF_PixelFloat *in, PF_PixelFloat *out);

// Fills the render data's input texture (RGBA32F, host channel order, kept
// across frames of one size) from the input world and returns its name; the
// frame objects are ready for the input's size. Throws the host error code on
// failure, and then the texture's content is undefined.
gl::GLuint UploadTexture(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData,
                         const AEGP_SuiteHandler &suites, PF_PixelFormat format,
                         PF_EffectWorld *input, PF_EffectWorld *output, PF_InData *in_data,
                         size_t &pixelSize, gl::GLenum &pixelType, float &multiplier16bit);

// The texture the swizzle pass draws into and the download reads: for 8- and
// 16-bit frames an integer texture of that depth, so the read-back copies
// bytes without converting; for float frames the input texture.
gl::GLuint SwizzleTarget(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, gl::GLenum pixelType);

// Reads colour attachment 0 of the bound framebuffer into a host handle and
// copies it into the output world. Throws the host error code on failure.
void DownloadTexture(const std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData> &renderData,
                     const AEGP_SuiteHandler &suites, PF_EffectWorld *input, PF_EffectWorld *output,
                     PF_InData *in_data, PF_PixelFormat format, size_t pixelSize,
                     gl::GLenum pixelType);

} // namespace corvane

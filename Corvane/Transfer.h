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

// Makes the frame's input texture (RGBA32F, host channel order) from the input
// world. Throws the host error code on failure and then leaves no texture.
gl::GLuint UploadTexture(const AEGP_SuiteHandler &suites, PF_PixelFormat format,
                         PF_EffectWorld *input, PF_EffectWorld *output, PF_InData *in_data,
                         size_t &pixelSize, gl::GLenum &pixelType, float &multiplier16bit);

// Reads colour attachment 0 of the bound framebuffer into a host handle and
// copies it into the output world. Throws the host error code on failure.
void DownloadTexture(const std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData> &renderData,
                     const AEGP_SuiteHandler &suites, PF_EffectWorld *input, PF_EffectWorld *output,
                     PF_InData *in_data, PF_PixelFormat format, size_t pixelSize,
                     gl::GLenum pixelType);

} // namespace corvane

// Deleting an OpenGL object by a name that may be 0 ("not made"): the object
// goes when there is one, and the name becomes 0, so a second call does nothing.
#pragma once

#include <glbinding/gl/types.h>

namespace AESDK_OpenGL {

struct AESDK_OpenGL_EffectRenderData;

void DeleteTexture(gl::GLuint &name) noexcept;
void DeleteProgram(gl::GLuint &name) noexcept;
void DeleteFramebuffer(gl::GLuint &name) noexcept;
void DeleteBuffer(gl::GLuint &name) noexcept;

// The frame-size textures a render data keeps from frame to frame beside the
// output and the key mask: the mask pass's, the input, the read-back targets
// and the line coverage.
void DeleteKeptFrameTextures(AESDK_OpenGL_EffectRenderData &data) noexcept;

} // namespace AESDK_OpenGL

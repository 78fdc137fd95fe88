// The digit-atlas texture the overlay samples for its coordinate labels.
#pragma once

#include <glbinding/gl/types.h>

namespace corvane {

// Decodes the embedded atlas into a new RGBA texture (linear filtering, edges
// clamped, no mipmaps) and returns its name; 0, silently, when the image does
// not decode. Leaves the texture bound to GL_TEXTURE_2D.
gl::GLuint LoadFontTexture();

} // namespace corvane

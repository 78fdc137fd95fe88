// Region detection of the key mask held by an OpenGL texture.
#pragma once

#include "Detection.h"

#include <glbinding/gl/types.h>

namespace corvane {

// Reads the red channel of keyMaskTexture (width x height) back from the
// current context and runs FloodFillRegions on it. Any OpenGL failure yields an
// empty list; once OpenGL was called, no framebuffer is bound to GL_FRAMEBUFFER
// on return.
BoundingBox CalculateBoundingBox(gl::GLuint keyMaskTexture, int width, int height, int step);

} // namespace corvane

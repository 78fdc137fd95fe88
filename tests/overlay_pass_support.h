#pragma once
// The overlay pass as the effect draws it, on a render data of the plug-in's
// own context layer: the general program through RenderGL, or the program
// made for the frame through DrawOverlay.
#include "AESDK_OpenGL.h"
#include "Detection.h"
#include "RenderValues.h"
#include "support/gl_objects.h"

#include <array>
#include <vector>

namespace corvane_test {

using FloatImage = std::vector<std::array<float, 4>>; // premultiplied RGBA, row 0 first

// The values of a frame with every layer on, for width x height frames.
corvane::RenderValues everyLayerOn();

// A host-order (alpha, red, green, blue) float picture with some pure green
// pixels to key, and its texture.
GlTexture scenePicture(int width, int height);

enum class OverlayPath { General, ForTheFrame };

// The render data shared by the overlay tests, with its frame objects made
// for width x height and the real digit atlas.
AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& passRenderData(int width, int height);

// One overlay pass into the output texture, read back as floats.
FloatImage drawOverlayPass(OverlayPath path, int width, int height, gl::GLuint input,
                           const corvane::RenderValues& v, const corvane::BoundingBox& boxes);

} // namespace corvane_test

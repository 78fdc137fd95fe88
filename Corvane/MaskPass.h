// The mask pass: the frame's key mask drawn into the render data's
// keyMaskTexture by the keying programs alone. Without blur one program keys
// each pixel's own sample. With blur the Gaussian runs as two 1-D sums over
// key distances kept four pixels of a row a texel: the distances, their sums
// along rows, then along columns, then the cut into the mask.
#pragma once

#include "AE_Host.h"
#include "AESDK_OpenGL.h"

#include <glbinding/gl/types.h>

#include <vector>

namespace corvane {

// The blur window reaches this far at most: Blur Strength's largest value.
constexpr int kMaxBlurReach = corvane_shader_limits::MAX_BLUR_REACH;

// Blur Strength rounded up, 0 for none, at most kMaxBlurReach.
int BlurReach(float blurStrength);

// The 1-D Gaussian weights of offsets 0 to BlurReach, normalised so that the
// whole row (both sides) sums to 1; empty without blur.
std::vector<float> BlurWeights(float blurStrength);

// The rows pass's weights, one column-major 4 x 4 matrix for each texel offset
// j from -kKeyPackMargin to kKeyPackMargin: element (row c, column s) weighs
// pixel 4j + s of the fetched texel for pixel c of the texel being written.
std::vector<float> BlurMatrices(const std::vector<float> &weights);

// Draws the key mask (m, m, m, 1) of inputTexture into keyMaskTexture; the
// frame objects are ready for width x height. Blending ends up off, program 0,
// vertex array 0, unit 0 active. Throws AESDK_OpenGL_Fault when a keying
// program does not build or a target is not complete.
void MaskPass(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, int width, int height,
              gl::GLuint inputTexture, const PF_Pixel &keyColor, float threshold, float blurStrength,
              float multiplier16bit);

} // namespace corvane

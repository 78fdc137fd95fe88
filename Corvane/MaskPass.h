// The mask pass: the frame's key mask drawn into the render data's
// keyMaskTexture by the keying programs alone. Without blur one program keys
// each pixel's own sample; with blur the Gaussian runs as two 1-D passes, the
// key distances summed along rows into keyRowsTexture and then along columns.
#pragma once

#include "AE_Host.h"
#include "AESDK_OpenGL.h"

#include <glbinding/gl/types.h>

#include <vector>

namespace corvane {

// The blur window reaches this far at most: Blur Strength's largest value.
constexpr int kMaxBlurReach = 20;

// Blur Strength rounded up, 0 for none, at most kMaxBlurReach.
int BlurReach(float blurStrength);

// The 1-D Gaussian weights of offsets 0 to BlurReach, normalised so that the
// whole row (both sides) sums to 1; empty without blur.
std::vector<float> BlurWeights(float blurStrength);

// Draws the key mask (m, m, m, 1) of inputTexture into keyMaskTexture; the
// frame objects are ready for width x height. Blending ends up off, program 0,
// vertex array 0, unit 0 active. Throws AESDK_OpenGL_Fault when a keying
// program does not build or a target is not complete.
void MaskPass(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, int width, int height,
              gl::GLuint inputTexture, const PF_Pixel &keyColor, float threshold, float blurStrength,
              float multiplier16bit);

} // namespace corvane

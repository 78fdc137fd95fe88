// What every overlay-program draw does, for the general program's one draw
// (RenderGL) and for the frame's draws (DrawOverlay).
#pragma once

#include "AESDK_OpenGL.h"
#include "Detection.h"
#include "LayerRects.h"
#include "OverlayUniforms.h"

#include <glbinding/gl/types.h>

#include <vector>

namespace corvane {

// How a draw meets what its target holds: replaced, under the premultiplied
// "over" (on a cleared target each pixel gets the program's output), or the
// larger of the two, which is how connections' coverages combine.
enum class Blend { Replace, Over, Max };

void SetBlend(Blend blend);

// Writes the first u.bboxCount boxes into the render data's box uniform
// buffer; nothing when there are none.
void UploadBoxes(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, const OverlayUniforms &u,
                 const BoundingBox &boxes);

// Draws the quad through each rect in turn as a scissor, or whole without
// rects, so every pixel's inputs stay as the full-frame draw gives them.
void DrawQuadIn(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height,
                const std::vector<ScissorRect> *rects);

// The program current with the overlay uniforms and the textures of units 0
// to 2 bound, as every overlay-program draw has them.
void UseOverlayProgram(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, gl::GLuint program, int width,
                       int height, gl::GLuint inputTexture, const OverlayUniforms &u);

// Program 0, blending off and back to adding.
void EndOverlayDraw();

} // namespace corvane

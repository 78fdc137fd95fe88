// Contexts for the OpenGL layer's tests: one process-wide context, started
// before the tests like the effect's set-up does, and render data sharing it.
#pragma once

#include "AESDK_OpenGL.h"

#include <memory>

namespace gl_base_test {

using AESDK_OpenGL::AESDK_OpenGL_EffectCommonData;
using AESDK_OpenGL::AESDK_OpenGL_EffectRenderData;

// The process-wide context; started by the test main.
std::shared_ptr<AESDK_OpenGL_EffectCommonData> ProcessWideContext();

// Starts a render data sharing the process-wide context; it is current on
// the calling thread afterwards.
std::unique_ptr<AESDK_OpenGL_EffectRenderData> StartRenderData();

// Draws source through the render data's swizzle program into target (both
// width x height) with the effect's swizzle pass.
void DrawSwizzle(AESDK_OpenGL_EffectRenderData &data, int width, int height, unsigned int source,
                 unsigned int target, float multiplier);

// One context start's report on standard output, as a regular expression.
extern const char *const kStartupReport;

// Reads the RGBA float pixel (x, y) of the framebuffer bound for reading.
struct Pixel {
    float r, g, b, a;
};
Pixel ReadPixel(int x, int y);

} // namespace gl_base_test

#pragma once
// Shared pieces of the overlay tests: one context and program per process,
// and the pixel-by-pixel comparison against the model.
#include "AESDK_OpenGL.h"
#include "model/overlay_model.h"
#include "overlay_gpu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvane_test {

OverlayGpu& shippedOverlay();

// The overlay as the effect draws a frame (renderForTheFrame) on the shared render data.
std::vector<overlay_model::Vec4f> frameOverlay(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                               const overlay_model::Boxes& boxes,
                                               const overlay_model::AtlasCells& atlas, size_t maxListEntries = 0);
OverlayGpu& unculledOverlay();

// The render data those programs are made on, current on the calling thread.
AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& overlayRenderData();

using Image = std::vector<overlay_model::Vec4f>;

struct Mismatch {
    int count = 0;      // pixels off by more than the tolerance
    double worst = 0;   // largest channel error over all compared pixels
    std::string first;  // where the first mismatch is, with both values
};

// Compares every pixel for which `compare` (if given) is true.
Mismatch compareWithModel(const Image& gpu, const overlay_model::Scene& scene, double tolerance,
                          const std::function<bool(int, int)>& compare = {});

// Success when both images hold the very same bytes; otherwise says where
// the first pixel differs and what each holds there.
testing::AssertionResult sameBytes(const Image& expected, const Image& actual, int width);

// Renders on the GPU and compares with the model in one go.
Mismatch renderAndCompare(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                          const overlay_model::Boxes& boxes, const overlay_model::AtlasCells& atlas,
                          double tolerance);

const overlay_model::Vec4f& pixel(const Image& img, int width, int x, int y);

// Opaque cyan connections of the given type alone, on the alpha layer.
overlay_model::Uniforms linesOnly(int type = 0);

// A synthetic atlas whose glyph i reads 0.31 + 0.015 i, so that every glyph
// shows with an opacity of its own (all differ at Font Scale 2 to 7).
overlay_model::AtlasCells codedAtlas();

// A box given in pixels on a width x height frame.
overlay_model::Vec4f pixelBox(double x0, double y0, double x1, double y1, int width, int height);

// A box whose centre lies at (cx, cy) pixels.
overlay_model::Vec4f boxAround(double cx, double cy, double half, int width, int height);

} // namespace corvane_test

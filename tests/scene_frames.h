// Keyed scenes through the built plug-in, seen from the host, and what the
// models expect of them: input worlds drawn from flat shapes, the effect's
// parameters set from the model's uniforms, and the output compared pixel by
// pixel with the overlay model over the boxes of the detection model.
#pragma once

#include "corvane_test_host/TestHost.h"
#include "model/overlay_model.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace scene_test {

using corvane_test::Depth;
using corvane_test::Instance;
using corvane_test::World;

using Rgb = std::array<float, 3>; // straight colour, 0 to 1

// Pixels x0 <= x < x1, y0 <= y < y1, opaque.
struct Shape {
    int x0, y0, x1, y1;
    Rgb colour;
};

struct Picture {
    int width = 0, height = 0;
    Rgb background{};
    float backgroundAlpha = 1;
    std::vector<Shape> shapes; // later shapes over earlier ones
};

// The picture at the host's scale of the depth (16-bit white is 32768), in a
// world with padded rows.
std::shared_ptr<World> MakeWorld(const Picture& picture, Depth depth);

// What the input texture holds for a world: (alpha, red, green, blue) over
// the depth's largest code (255, 65535) or as they are (float).
overlay_model::Frame TexelsOf(const World& world);

// Sets every parameter that the uniforms stand for, and Detection Quality
// from the sampling step, on the instance. Returns the uniforms as the
// plug-in hands them to the program: colours in 8-bit steps, Line Opacity as
// the line colour's alpha (the colour's own alpha is set to 1), and the
// multiplier of the depth.
overlay_model::Uniforms ApplyParams(const overlay_model::Uniforms& u, int samplingStep, Depth depth,
                                    Instance& instance);

// Pixels whose key distance lies within `margin` of the Threshold's cut,
// where the mask pass and the model may decide either way.
int PixelsNearTheCut(const overlay_model::Frame& frame, const overlay_model::Uniforms& u, double margin);

// Tolerances of the comparison, per pixel by what covers it; on top come the
// quantisation of the depth (half a code of the alpha and of the colour).
constexpr double kExactTolerance = 2e-4; // base, fills, borders, markers
constexpr double kLineTolerance = 3e-3;  // the curve's distance in float on the GPU
// Labels: the rasteriser here filters the 8-bit atlas at 8-bit precision and
// hands back 8-bit results, so the median it reads may stray from the exact
// bilinear one by up to two codes. A label pixel may differ from the model by
// as much as the glyph's alpha changes over that span of the median: nothing
// inside a glyph, and on its rim an amount that grows with Font Scale (to
// about 0.17 at Font Scale 20).
constexpr double kAtlasMedianSpan = 2.0 / 255;

struct Comparison {
    int compared = 0;
    int skipped = 0;    // pixel centres on an edge that float rounding may put either side of
    int mismatches = 0;
    double worstLine = 0, worstLabel = 0, worstOther = 0; // largest error of each kind
    std::string first;  // the first mismatch, with both values
};

// The output world against the model's premultiplied colour of every pixel.
Comparison CompareWithModel(const World& output, const overlay_model::Scene& scene);

// The committed digit atlas, decoded.
overlay_model::AtlasImage LoadAtlasImage(const std::string& path);

std::string DepthName(Depth depth);

} // namespace scene_test

/*
 * Builds a fixed set of frames and renders each one through the test host. AllFrameCases crosses
 * four parameter setups with three bit depths. RenderFrame creates a fresh instance, applies the
 * case's setup and fills a synthetic 160 × 96 input. It then runs PreRender, and SmartRender only
 * if PreRender succeeded. The output and input pixels are copied row by row without padding, so
 * frames from different builds can be compared byte for byte.
 */
#include "FrameSet.h"

#include "Corvane.h"

#include <cmath>
#include <memory>

using namespace corvane_test;

namespace corvane_frames {
namespace {

// These also serve as the divisors of the background gradient, so the gradient spans exactly one
// frame.
constexpr A_long kWidth = 160;
constexpr A_long kHeight = 96;

// Dark gradient with four near-white patches to key out, of several sizes.
void FillInput(World &world) {
    struct Patch {
        A_long x, y, w, h;
    };
    // All four patches lie inside the 160 × 96 frame.
    const Patch patches[] = {{12, 10, 22, 16}, {90, 14, 30, 12}, {40, 58, 14, 24}, {118, 60, 26, 22}};
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            double r = 0.10 + 0.25 * double(x) / double(kWidth);
            double g = 0.15 + 0.20 * double(y) / double(kHeight);
            double b = 0.30;
            // A pixel inside any patch has its gradient colour replaced with near-white.
            for (const Patch &p : patches) {
                if (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h) {
                    r = 0.97;
                    g = 0.96;
                    b = 0.98;
                }
            }
            // Each pixel is written alpha first, then red, green and blue. 8-bit values scale to
            // 255, 16-bit values to 32768 (the value written as opaque alpha), and float values
            // stay 0 to 1.
            switch (world.depth()) {
            case Depth::Bits8:
                world.At8(x, y) = {255, A_u_char(std::lround(r * 255)), A_u_char(std::lround(g * 255)),
                                   A_u_char(std::lround(b * 255))};
                break;
            case Depth::Bits16:
                world.At16(x, y) = {32768, A_u_short(std::lround(r * 32768)), A_u_short(std::lround(g * 32768)),
                                    A_u_short(std::lround(b * 32768))};
                break;
            case Depth::Float32:
                world.AtF(x, y) = {1.0f, float(r), float(g), float(b)};
                break;
            }
        }
    }
}

// Copies only width × pixel-size bytes from each row, dropping any row padding, so the result
// depends on the pixels alone.
std::vector<uint8_t> Pixels(const World &world) {
    std::vector<uint8_t> out;
    const size_t row = size_t(world.width()) * PixelSize(world.depth());
    for (A_long y = 0; y < world.height(); ++y) out.insert(out.end(), world.Row(y), world.Row(y) + row);
    return out;
}

// Leaves every parameter at its default.
void Defaults(Instance &) {}

// Every drawing feature on, with non-default shapes.
void AllFeatures(Instance &inst) {
    inst.SetFloat(PARAM_FILL_OPACITY, 0.4);
    inst.SetCheckbox(PARAM_GAPS_ENABLED, true);
    inst.SetFloat(PARAM_BORDER_THICKNESS, 3.0);
    inst.SetPopup(PARAM_MARKER_TYPE, 2);
    inst.SetFloat(PARAM_MARKER_SIZE, 8.0);
    inst.SetPopup(PARAM_CONNECTION_TYPE, 3);
    inst.SetFloat(PARAM_CURVATURE, -0.7);
    inst.SetFloat(PARAM_LINE_THICKNESS, 2.5);
    inst.SetCheckbox(PARAM_ARROWS_FILLED, true);
    inst.SetFloat(PARAM_ARROW_POSITION, 0.8);
    inst.SetFloat(PARAM_FONT_SCALE, 12.0);
}

void AlphaLayer(Instance &inst) {
    inst.SetCheckbox(PARAM_ALPHA_LAYER, true);
    inst.SetPopup(PARAM_MARKER_TYPE, 3);
    inst.SetPopup(PARAM_CONNECTION_TYPE, 4);
    inst.SetCheckbox(PARAM_DASHES_ENABLED, false);
}

void ShowMask(Instance &inst) {
    inst.SetCheckbox(PARAM_SHOW_MASK, true);
    inst.SetFloat(PARAM_THRESHOLD, 30.0);
}

} // namespace

// Four parameter sets times three depths gives twelve cases, named set_depth, for example
// "all_features_16".
std::vector<FrameCase> AllFrameCases() {
    struct Set {
        const char *name;
        void (*configure)(Instance &);
    };
    const Set sets[] = {{"defaults", Defaults}, {"all_features", AllFeatures}, {"alpha_layer", AlphaLayer},
                        {"show_mask", ShowMask}};
    const std::pair<const char *, Depth> depths[] = {
        {"8", Depth::Bits8}, {"16", Depth::Bits16}, {"32f", Depth::Float32}};
    std::vector<FrameCase> cases;
    for (const Set &set : sets)
        for (const auto &depth : depths)
            cases.push_back({std::string(set.name) + "_" + depth.first, depth.second, set.configure});
    return cases;
}

// The instance is created and configured first. A fresh input and output are made for each frame.
// If PreRender fails, SmartRender is skipped, but the output pixels are still read.
RenderedFrame RenderFrame(TestHost &host, const FrameCase &frame) {
    Instance inst(host);
    frame.configure(inst);
    RenderCall call(host, &inst);
    auto input = std::make_shared<World>(kWidth, kHeight, frame.depth);
    FillInput(*input);
    call.SetInput(input);
    call.SetOutput(std::make_shared<World>(kWidth, kHeight, frame.depth));
    RenderedFrame result;
    result.pre_render = host.PreRender(call);
    if (result.pre_render == PF_Err_NONE) result.smart_render = host.SmartRender(call);
    result.pixels = Pixels(*call.output());
    result.input_pixels = Pixels(*input);
    return result;
}

} // namespace corvane_frames

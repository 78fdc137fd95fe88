/*
 * Builds a fixed set of test frames and two sets of parameter values, and renders one frame
 * through the test host. MakeInput paints a gradient with near-white boxes at the frame's depth.
 * Render picks the instance for the frame's parameter set, runs pre-render and then smart render,
 * and copies the output rows into one buffer. MakeInstances must run before Render, which indexes
 * the instances with at().
 */
#include "mac_plugin_frames.h"

#include "Corvane.h"

#include <cmath>

using namespace corvane_test;

namespace mac_plugin {
namespace {

// A channel value in 0..1 written at the world's depth.
void Put(World &world, A_long x, A_long y, float a, float r, float g, float b)
{
    // Alpha comes first. At 8 bits 0.5 becomes lround(127.5) = 128; at 16 bits it becomes 16384,
    // and 1.0 becomes 32768.
    switch (world.depth()) {
    case Depth::Bits8: {
        auto c = [](float v) { return A_u_char(std::lround(v * 255.0f)); };
        world.At8(x, y) = {c(a), c(r), c(g), c(b)};
        break;
    }
    case Depth::Bits16: {
        auto c = [](float v) { return A_u_short(std::lround(v * 32768.0f)); };
        world.At16(x, y) = {c(a), c(r), c(g), c(b)};
        break;
    }
    case Depth::Float32:
        world.AtF(x, y) = {a, r, g, b};
        break;
    }
}

struct Box {
    A_long left, top, right, bottom;
};

// Near-white boxes (the default key colour) on a dark gradient; scene 1 also
// has a half-transparent band.
const std::vector<Box> &BoxesOf(int scene)
{
    // Only scenes 0 and 1 exist. Each box fits inside its scene's frames: scene 0's boxes reach
    // 70x56 within 96x64, and scene 1's reach 72x40 within 80x48.
    static const std::vector<Box> boxes[] = {
        {{8, 6, 26, 20}, {50, 10, 70, 28}, {20, 38, 44, 56}},
        {{6, 8, 20, 30}, {44, 16, 72, 40}},
    };
    return boxes[scene];
}

} // namespace

const std::vector<FrameSpec> &FrameSet()
{
    // Every depth gets both scenes, and the parameter sets alternate so that each set meets each
    // scene across the depths.
    static const std::vector<FrameSpec> frames = {
        {0, Depth::Bits8, 96, 64, 0},   {1, Depth::Bits8, 80, 48, 1},
        {0, Depth::Bits16, 96, 64, 1},  {1, Depth::Bits16, 80, 48, 0},
        {0, Depth::Float32, 96, 64, 0}, {1, Depth::Float32, 80, 48, 1},
    };
    return frames;
}

// At one row high this frame is under 8 rows, so MakeInput draws no boxes, which would lie outside
// it.
FrameSpec OversizedFrame() { return {0, Depth::Bits8, 60000, 1, 0}; }

void ApplyParameterSet(Instance &instance, int set)
{
    if (set == 0)
        return;
    instance.SetFloat(PARAM_THRESHOLD, 40);
    instance.SetPopup(PARAM_DETECTION_QUALITY, 2);
    instance.SetColor(PARAM_BORDER_COLOR, {255, 20, 200, 240});
    instance.SetFloat(PARAM_BORDER_THICKNESS, 3);
    instance.SetFloat(PARAM_FILL_OPACITY, 0.3);
    instance.SetCheckbox(PARAM_GAPS_ENABLED, true);
    instance.SetFloat(PARAM_FONT_SCALE, 4);
    instance.SetPopup(PARAM_MARKER_TYPE, 3);
    instance.SetPopup(PARAM_CONNECTION_TYPE, 3);
    instance.SetFloat(PARAM_CURVATURE, -0.4);
    instance.SetCheckbox(PARAM_ARROWS_FILLED, true);
}

std::vector<Instance> MakeInstances(const TestHost &host)
{
    std::vector<Instance> instances;
    for (int set = 0; set < 2; ++set) {
        instances.emplace_back(host);
        ApplyParameterSet(instances.back(), set);
    }
    return instances;
}

std::shared_ptr<World> MakeInput(const FrameSpec &frame)
{
    auto world = std::make_shared<World>(frame.width, frame.height, frame.depth);
    for (A_long y = 0; y < frame.height; ++y) {
        for (A_long x = 0; x < frame.width; ++x) {
            const float fx = float(x) / float(frame.width);
            const float fy = float(y) / float(frame.height);
            // In scene 1 the bottom 8 rows get alpha 0.5, for example rows 40 to 47 of an 80x48
            // frame.
            const float alpha = frame.scene == 1 && y >= frame.height - 8 ? 0.5f : 1.0f;
            // At x = 0, y = 0 this gives r 0.1, g 0 and b 0.35.
            Put(*world, x, y, alpha, 0.1f + 0.3f * fx, 0.2f * fy, 0.35f - 0.2f * fx);
        }
    }
    // Frames shorter than 8 rows keep only the gradient.
    if (frame.height < 8)
        return world;
    for (const Box &box : BoxesOf(frame.scene))
        for (A_long y = box.top; y < box.bottom; ++y)
            for (A_long x = box.left; x < box.right; ++x)
                Put(*world, x, y, 1.0f, 0.97f, 0.98f, 0.96f);
    return world;
}

Rendered Render(TestHost &host, std::vector<Instance> &instances, const FrameSpec &frame)
{
    RenderCall call(host, &instances.at(size_t(frame.parameterSet)));
    call.SetInput(MakeInput(frame));
    call.SetOutput(std::make_shared<World>(frame.width, frame.height, frame.depth));
    Rendered rendered;
    // SmartRender runs only after a successful pre-render; otherwise render stays PF_Err_NONE.
    rendered.preRender = host.PreRender(call);
    if (rendered.preRender == PF_Err_NONE)
        rendered.render = host.SmartRender(call);
    const World &output = *call.output();
    // Rows are copied at width times the pixel size, which leaves out any row padding the output
    // world has. The pixels are copied even when the render failed.
    const size_t rowBytes = size_t(frame.width) * PixelSize(frame.depth);
    for (A_long y = 0; y < frame.height; ++y)
        rendered.pixels.insert(rendered.pixels.end(), output.Row(y), output.Row(y) + rowBytes);
    return rendered;
}

} // namespace mac_plugin

// Keyed scenes rendered by the built plug-in through the test host (upload,
// mask pass, detection, overlay pass, swizzle, read-back) at each depth,
// against the detection model's boxes drawn by the overlay model with the
// committed digit atlas.
#include "scene_frames.h"

#include "model/detection_model.h"
#include "pipeline_support.h"

#include <gtest/gtest.h>

using namespace corvane_test;
using namespace overlay_model;
using namespace scene_test;

namespace {

// Flat colours keyed against pure green at Threshold 50 (distance 0.25):
// the keyed ones lie within 0.19 of it, the others beyond 0.5.
const Rgb kKeyed{0.05f, 0.95f, 0.1f};
const Rgb kAlsoKeyed{0.15f, 0.9f, 0.05f};
const Rgb kNearButNotKeyed{0.3f, 0.7f, 0.3f};
const Rgb kBackground{0.55f, 0.2f, 0.15f};

struct SceneCase {
    const char* name;
    Picture picture;
    Uniforms u;
    int samplingStep;
    size_t boxes; // what the scene is laid out to give
};

Uniforms KeyOnGreen() {
    Uniforms u;
    u.keyColor = {0, 1, 0, 1};
    u.threshold = 50;
    u.blurStrength = 0;
    return u;
}

// Five shapes around a 160 x 120 frame, found in this order.
std::vector<Shape> FiveShapes() {
    return {{12, 10, 24, 20, kKeyed},   {120, 14, 136, 26, kAlsoKeyed}, {70, 50, 82, 60, kKeyed},
            {20, 84, 30, 100, kKeyed}, {126, 90, 140, 104, kKeyed}};
}

// Borders with gaps over a fill, and Plus markers, over a half-transparent
// picture: a shape at the frame's corner, a single pixel, two shapes one
// pixel apart, and a shape whose colour is near the key but not keyed.
SceneCase BoxesFillsAndMarkers() {
    SceneCase c{"BoxesFillsAndMarkers", {160, 120, kBackground, 0.6f, {}}, KeyOnGreen(), 2, 7};
    c.picture.shapes = {{10, 12, 30, 40, kKeyed},  {60, 20, 64, 24, kAlsoKeyed}, {100, 70, 150, 118, kKeyed},
                        {140, 0, 160, 10, kKeyed}, {20, 80, 60, 100, kNearButNotKeyed},
                        {70, 50, 71, 51, kKeyed},  {30, 50, 40, 60, kKeyed},   {41, 50, 50, 60, kKeyed}};
    Uniforms& u = c.u;
    u.boxEnabled = 1;
    u.borderColor = {1, 0.15f, 0.8f, 1};
    u.borderThickness = 2;
    u.fillColor = {0.1f, 0.25f, 0.95f, 0.8f};
    u.fillOpacity = 0.35f;
    u.gapEnabled = 1;
    u.gapSize = 0.3f;
    u.markerEnabled = 1;
    u.markerType = 1;
    u.markerSize = 6;
    u.markerLineThickness = 1.5f;
    u.markerColor = {1, 1, 0, 0.9f};
    return c;
}

// Labels over the mask: between them they show every digit, each glyph read
// from the committed atlas; borders at half alpha and Dot markers beneath.
SceneCase LabelsOverTheMask() {
    SceneCase c{"LabelsOverTheMask", {400, 200, kBackground, 1, {}}, KeyOnGreen(), 2, 3};
    // Labels "x:12 y:68", "x:234 y:79" and "x:50 y:150".
    c.picture.shapes = {{14, 69, 40, 90, kKeyed}, {236, 80, 262, 100, kKeyed}, {52, 151, 90, 180, kKeyed}};
    Uniforms& u = c.u;
    u.showMask = 1;
    u.textEnabled = 1;
    u.textScale = 7;
    u.textColor = {1, 0.55f, 0.1f, 1};
    u.boxEnabled = 1;
    u.borderColor = {1, 0.15f, 0.8f, 0.5f};
    u.borderThickness = 1;
    u.markerEnabled = 1;
    u.markerSize = 4;
    u.markerColor = {0.2f, 0.6f, 1, 1};
    return c;
}

// One label at Font Scale 20, running off the frame's right edge: the glyphs
// are large enough that any slip of the atlas mapping shows.
SceneCase LargeLabel() {
    SceneCase c{"LargeLabel", {400, 160, kBackground, 1, {}}, KeyOnGreen(), 2, 1};
    c.picture.shapes = {{10, 96, 60, 150, kKeyed}}; // "x:8 y:95"
    Uniforms& u = c.u;
    u.textEnabled = 1;
    u.textScale = 20;
    u.textVerticalOffset = 0;
    u.textColor = {0.9f, 0.95f, 1, 1};
    return c;
}

Uniforms LinesOn(int type) {
    Uniforms u = KeyOnGreen();
    u.linesEnabled = 1;
    u.connectionType = type;
    u.lineColor = {0, 0.8f, 1, 0.85f};
    return u;
}

// Dashed curves with outline arrow heads, Cross markers over them.
SceneCase SequentialDashed() {
    SceneCase c{"SequentialDashed", {160, 120, kBackground, 1, FiveShapes()}, LinesOn(0), 2, 5};
    Uniforms& u = c.u;
    u.curvature = 0.4f;
    u.lineThickness = 1.5f;
    u.dashEnabled = 1;
    u.dashLength = 6;
    u.gapLength = 4;
    u.arrowEnabled = 1;
    u.arrowSize = 10;
    u.arrowPosition = 0.6f;
    u.markerEnabled = 1;
    u.markerType = 2;
    u.boxEnabled = 1;
    u.borderThickness = 1;
    return c;
}

// Filled heads on curves bowing left, graphics alone on the alpha layer.
SceneCase StarOnTheAlphaLayer() {
    SceneCase c{"StarOnTheAlphaLayer", {160, 120, kBackground, 1, FiveShapes()}, LinesOn(1), 2, 5};
    Uniforms& u = c.u;
    u.alphaLayerMode = 1;
    u.curvature = -0.3f;
    u.arrowEnabled = 1;
    u.arrowFilled = 1;
    u.arrowSize = 12;
    u.arrowAngle = 0.7f;
    return c;
}

// Every pair at Curvature 0, thick, heads near the ends.
SceneCase FullAtCurvatureZero() {
    SceneCase c{"FullAtCurvatureZero", {160, 120, kBackground, 1, FiveShapes()}, LinesOn(2), 2, 5};
    c.picture.shapes.pop_back();
    c.boxes = 4;
    Uniforms& u = c.u;
    u.curvature = 0;
    u.lineThickness = 2.5f;
    u.arrowEnabled = 1;
    u.arrowSize = 8;
    u.arrowPosition = 0.8f;
    return c;
}

// A blurred key at a coarse sampling step, with the spanning tree of six
// boxes dashed over the picture.
SceneCase BlurredMst() {
    SceneCase c{"BlurredMst", {160, 120, kBackground, 1, FiveShapes()}, LinesOn(3), 8, 6};
    c.picture.shapes.push_back({92, 76, 108, 92, kKeyed});
    Uniforms& u = c.u;
    u.blurStrength = 1.5f;
    u.threshold = 60;
    u.curvature = 0.25f;
    u.dashEnabled = 1;
    u.dashLength = 4;
    u.gapLength = 3;
    u.markerEnabled = 1;
    return c;
}

struct SceneAtDepth {
    SceneCase scene;
    Depth depth;
};

std::vector<SceneAtDepth> AllScenes() {
    std::vector<SceneAtDepth> all;
    for (SceneCase (*make)() : {BoxesFillsAndMarkers, LabelsOverTheMask, LargeLabel, SequentialDashed,
                                StarOnTheAlphaLayer, FullAtCurvatureZero, BlurredMst})
        for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Float32})
            all.push_back({make(), depth});
    return all;
}

class PluginScene : public pipeline_test::PipelineTest, public testing::WithParamInterface<SceneAtDepth> {};

TEST_P(PluginScene, MatchesTheModels) {
    const SceneCase& scene = GetParam().scene;
    const Depth depth = GetParam().depth;
    const Uniforms u = ApplyParams(scene.u, scene.samplingStep, depth, *instance);

    RenderCall call(host, instance.get());
    call.SetInput(MakeWorld(scene.picture, depth));
    call.SetOutput(std::make_shared<World>(scene.picture.width, scene.picture.height, depth, 40));
    ASSERT_EQ(host.PreRender(call), PF_Err_NONE);
    ASSERT_EQ(host.SmartRender(call), PF_Err_NONE);

    const overlay_model::Frame input = TexelsOf(*call.input());
    ASSERT_EQ(PixelsNearTheCut(input, u, 1e-3), 0) << "the scene keys some pixels too close to the cut";
    const Boxes boxes = detectBoxes(keyMaskOf(input, u), input.width, input.height, scene.samplingStep);
    ASSERT_EQ(boxes.size(), scene.boxes);
    static const AtlasImage atlas = LoadAtlasImage(CORVANE_ATLAS_PNG_FILE);

    const Comparison c = CompareWithModel(*call.output(), makeScene(input, u, boxes, atlas));
    EXPECT_EQ(c.mismatches, 0) << c.first << "; worst errors: lines " << c.worstLine << ", labels "
                               << c.worstLabel << ", elsewhere " << c.worstOther;
    EXPECT_LT(c.skipped, c.compared / 50);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PluginScene, testing::ValuesIn(AllScenes()),
                         [](const testing::TestParamInfo<SceneAtDepth>& info) {
                             return std::string(info.param.scene.name) + "_" + DepthName(info.param.depth);
                         });

} // namespace

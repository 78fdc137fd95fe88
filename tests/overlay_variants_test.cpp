// The program made for one frame's settings against the general program:
// every topology, layer and mode, byte for byte on a float target.
#include "OverlayVariants.h"
#include "overlay_pass_support.h"
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <ostream>
#include <string>

using namespace corvane_test;

namespace {

// Every draw in this file is 160 by 120. The general and the frame's programs are drawn at the
// same size, and sameBytes takes kWidth as the row length.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// n boxes spread at random, some overlapping and some past the frame's edge,
// with a repeated box and four on a square among them when n allows.
corvane::BoundingBox scatteredBoxes(int n)
{
    // Each box is four floats in boxes.coords, as add appends them: left, top, right and bottom
    // around a centre.
    corvane::BoundingBox boxes;
    // A fixed seed, so every run and both paths get the same boxes.
    unsigned seed = 4242u;
    auto next = [&]() {
        // A linear congruential step. Unsigned arithmetic wraps modulo 2^32, so the overflow is
        // well defined.
        seed = seed * 1103515245u + 12345u;
        // The low eight bits are dropped and the rest is taken modulo 10000, which gives a value
        // in [0, 0.9999].
        return float((seed >> 8) % 10000) / 10000.0f;
    };
    // Appends a square box of half-width `half` centred on (cx, cy).
    auto add = [&](float cx, float cy, float half) {
        boxes.coords.insert(boxes.coords.end(), {cx - half, cy - half, cx + half, cy + half});
    };
    for (int i = 0; i < n; ++i) {
        // Box 5 repeats box 1 by copying coords 4 to 7. Boxes 0 to 4 already exist when i is 5, so
        // the copy never reads past the end.
        if (i == 5) {
            boxes.coords.insert(boxes.coords.end(), boxes.coords.begin() + 4, boxes.coords.begin() + 8);
        } else if (i >= 6 && i < 10) {
            // Boxes 6 to 9 sit on the corners of a square with half-width 0.04. For example, i = 7
            // gives cx = 0.3 + 0.2 * 1 = 0.5 and cy = 0.3 + 0.2 * 0 = 0.3.
            add(0.3f + 0.2f * float((i - 6) % 2), 0.3f + 0.2f * float((i - 6) / 2), 0.04f);
        } else {
            // Centres fall in [-0.05, 1.045], so some boxes reach past the frame's edge.
            // Half-widths fall in [0.01, 0.06), so many boxes overlap.
            add(next() * 1.1f - 0.05f, next() * 1.1f - 0.05f, 0.01f + 0.05f * next());
        }
    }
    return boxes;
}

// `boxes` is the count handed to scatteredBoxes. `set` edits the values that everyLayerOn gives
// before both programs draw.
struct Case {
    std::string name;
    int boxes;
    std::function<void(corvane::RenderValues&)> set;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// These are the zero-based topology values. The uniform mapping test expects Star as 1 from the
// popup value 2.
void sequential(corvane::RenderValues& v) { v.connectionType = 0; }
void star(corvane::RenderValues& v) { v.connectionType = 1; }
void full(corvane::RenderValues& v) { v.connectionType = 2; }
void mst(corvane::RenderValues& v) { v.connectionType = 3; }

// Five cases for each of the four topologies, which makes twenty, followed by the single cases for
// counts, markers, layers and modes.
std::vector<Case> cases()
{
    std::vector<Case> all;
    const std::pair<const char*, void (*)(corvane::RenderValues&)> topologies[] = {
        {"Sequential", sequential}, {"Star", star}, {"Full", full}, {"Mst", mst}};
    for (const auto& [name, topology] : topologies) {
        const std::string n = name;
        // The topology alone, over every layer that everyLayerOn turns on.
        all.push_back({n + "EveryLayer", 40, topology});
        all.push_back({n + "FilledArrowsNoDashes", 40, [topology](corvane::RenderValues& v) {
                           topology(v);
                           v.arrowsFilled = true;
                           v.dashesEnabled = false;
                       }});
        // Twelve boxes still take in the repeated box 5 and the square of boxes 6 to 9.
        all.push_back({n + "LinesAloneNoArrowsStraight", 12, [topology](corvane::RenderValues& v) {
                           topology(v);
                           v.arrowsEnabled = false;
                           v.curvature = 0;
                           v.boxEnabled = v.textEnabled = v.markersEnabled = false;
                       }});
        all.push_back({n + "TwoBoxes", 2, topology});
        all.push_back({n + "ThreeBoxesAlphaLayer", 3, [topology](corvane::RenderValues& v) {
                           topology(v);
                           v.alphaLayer = true;
                       }});
    }
    // Seventy boxes, more than sixty-four, with the Mst topology.
    all.push_back({"MstBeyondSixtyFourBoxes", 70, mst});
    // As many boxes as the general program gets through: its loops run at
    // every pixel, and the renderer leaves them after a budget of iterations.
    all.push_back({"Sequential512Boxes", 512, sequential});
    // 512 is the bboxCount the uniform mapping test expects, even though that test gives more
    // boxes.
    all.push_back({"Star512Boxes", 512, star});
    all.push_back({"Mst512Boxes", 512, mst});
    all.push_back({"Full100Boxes", 100, full});
    all.push_back({"FullLinesOff", 40, [](corvane::RenderValues& v) { full(v), v.linesEnabled = false; }});
    // Type 4 lies past the four topologies. The frame's program must still draw exactly what the
    // general program draws for it.
    all.push_back({"UnknownConnectionType", 10, [](corvane::RenderValues& v) { v.connectionType = 4; }});
    // scatteredBoxes(0) gives empty coords.
    all.push_back({"NoBoxes", 0, sequential});
    all.push_back({"OneBox", 1, sequential});
    all.push_back({"DotMarkers", 10, [](corvane::RenderValues& v) { v.markerType = 0; }});
    all.push_back({"CrossMarkers", 10, [](corvane::RenderValues& v) { v.markerType = 2; }});
    // Type 3 lies past the marker types 0 to 2 that the other cases use.
    all.push_back({"UnknownMarkerType", 10, [](corvane::RenderValues& v) { v.markerType = 3; }});
    all.push_back({"BoxesOffTextAndMarkersOn", 10, [](corvane::RenderValues& v) { v.boxEnabled = false; }});
    all.push_back({"NoFillNoGaps", 10, [](corvane::RenderValues& v) {
                       v.fillOpacity = 0;
                       v.gapsEnabled = false;
                   }});
    all.push_back({"TextOff", 10, [](corvane::RenderValues& v) { v.textEnabled = false; }});
    all.push_back({"ShowMask", 10, [](corvane::RenderValues& v) { v.showMask = true; }});
    all.push_back({"ShowMaskAndAlphaLayer", 10, [](corvane::RenderValues& v) {
                       v.showMask = true;
                       v.alphaLayer = true;
                   }});
    // The mask and alpha layer modes with no boxes at all.
    all.push_back({"MaskPassNoBoxes", 0, [](corvane::RenderValues& v) { v.showMask = true; }});
    all.push_back({"AlphaLayerNoBoxes", 0, [](corvane::RenderValues& v) { v.alphaLayer = true; }});
    return all;
}

// Only the program names are collected, not their keys. A set lets two snapshots compare equal
// whatever the order of the kept programs.
std::set<gl::GLuint> keptPrograms(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& rd)
{
    std::set<gl::GLuint> names;
    for (const auto& kept : rd.overlayVariantPrograms)
        names.insert(kept.second);
    return names;
}

class ForTheFrame : public testing::TestWithParam<Case> {};

TEST_P(ForTheFrame, DrawsEveryByteAsTheGeneralProgram)
{
    // Each case starts from every layer on, then applies only its own changes.
    const Case& c = GetParam();
    corvane::RenderValues v = everyLayerOn();
    c.set(v);
    const corvane::BoundingBox boxes = scatteredBoxes(c.boxes);
    // Prepares the pass's render data at this size before either draw.
    passRenderData(kWidth, kHeight);
    const GlTexture picture = scenePicture(kWidth, kHeight);
    // Both paths draw with the same picture, values and boxes, so any difference in bytes comes
    // from the programs.
    const FloatImage general = drawOverlayPass(OverlayPath::General, kWidth, kHeight, picture.get(), v, boxes);
    const FloatImage special = drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, boxes);
    EXPECT_TRUE(sameBytes(general, special, kWidth)) << c.name << ": the general program against the frame's";
}

INSTANTIATE_TEST_SUITE_P(EveryTopologyLayerAndMode, ForTheFrame, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// One render context draws frame after frame, each flipping one switch of
// the frame before, on past the programs it keeps and back to settings it
// drew long before: every frame comes out as the general program draws it,
// so no two settings that draw differently may share a program.
TEST(ForTheFrameCache, FramesFlippingEverySwitchDrawAsTheGeneralProgram)
{
    // One render data serves every flip, so the programs kept by earlier frames carry over to
    // later ones.
    auto& rd = passRenderData(kWidth, kHeight);
    const GlTexture picture = scenePicture(kWidth, kHeight);
    const corvane::BoundingBox boxes = scatteredBoxes(24);
    // The flips build on each other: each changes only what it names in v as the previous flips
    // left it. For example, AlphaLayerOverShowMask turns alphaLayer on while showMask is still on,
    // and AlphaLayer then turns showMask off. The entries ending in Again return to settings drawn
    // many frames before.
    const std::pair<const char*, std::function<void(corvane::RenderValues&)>> flips[] = {
        {"Star", star},
        {"Full", full},
        {"Mst", mst},
        {"Sequential", sequential},
        {"DotMarkers", [](corvane::RenderValues& v) { v.markerType = 0; }},
        {"CrossMarkers", [](corvane::RenderValues& v) { v.markerType = 2; }},
        {"PlusMarkers", [](corvane::RenderValues& v) { v.markerType = 1; }},
        {"NoDashes", [](corvane::RenderValues& v) { v.dashesEnabled = false; }},
        {"NoArrows", [](corvane::RenderValues& v) { v.arrowsEnabled = false; }},
        {"FilledArrows", [](corvane::RenderValues& v) { v.arrowsEnabled = v.arrowsFilled = true; }},
        {"Dashes", [](corvane::RenderValues& v) { v.dashesEnabled = true; }},
        {"OutlineArrows", [](corvane::RenderValues& v) { v.arrowsFilled = false; }},
        {"NoGaps", [](corvane::RenderValues& v) { v.gapsEnabled = false; }},
        {"NoFill", [](corvane::RenderValues& v) { v.fillOpacity = 0; }},
        {"Gaps", [](corvane::RenderValues& v) { v.gapsEnabled = true; }},
        {"Fill", [](corvane::RenderValues& v) { v.fillOpacity = 0.4f; }},
        {"TextOff", [](corvane::RenderValues& v) { v.textEnabled = false; }},
        {"BoxesOff", [](corvane::RenderValues& v) { v.boxEnabled = false; }},
        {"TextOn", [](corvane::RenderValues& v) { v.textEnabled = true; }},
        {"MarkersOff", [](corvane::RenderValues& v) { v.markersEnabled = false; }},
        {"LinesOff", [](corvane::RenderValues& v) { v.linesEnabled = false; }},
        {"BoxesMarkersAndLinesOn", [](corvane::RenderValues& v) { v.boxEnabled = v.markersEnabled = v.linesEnabled = true; }},
        {"ShowMask", [](corvane::RenderValues& v) { v.showMask = true; }},
        {"AlphaLayerOverShowMask", [](corvane::RenderValues& v) { v.alphaLayer = true; }},
        {"AlphaLayer", [](corvane::RenderValues& v) { v.showMask = false; }},
        {"Picture", [](corvane::RenderValues& v) { v.alphaLayer = false; }},
        {"CrossMarkersAgain", [](corvane::RenderValues& v) { v.markerType = 2; }},
        {"StarAgain", star},
        {"NoDashesAgain", [](corvane::RenderValues& v) { v.dashesEnabled = false; }},
    };
    corvane::RenderValues v = everyLayerOn();
    for (const auto& [name, flip] : flips) {
        flip(v);
        const FloatImage general = drawOverlayPass(OverlayPath::General, kWidth, kHeight, picture.get(), v, boxes);
        const FloatImage special = drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, boxes);
        // ASSERT stops at the first mismatch, because every later frame depends on the state the
        // earlier flips left.
        ASSERT_TRUE(sameBytes(general, special, kWidth)) << name << ": the general program against the frame's";
        // After every frame, the number of kept programs stays within kKeptVariantPrograms.
        ASSERT_LE(rd.overlayVariantPrograms.size(), corvane::kKeptVariantPrograms) << name;
    }
}

// Frames of the same switches share their programs; other switches get
// their own; a render context keeps a few, and those of the last frames.
TEST(ForTheFrameCache, BuildsProgramsOncePerSetOfSwitchesAndKeepsAFew)
{
    auto& rd = passRenderData(kWidth, kHeight);
    const GlTexture picture = scenePicture(kWidth, kHeight);
    corvane::RenderValues v = everyLayerOn();
    // Star topology, with fontScale as a plain value.
    v.connectionType = 1;
    v.fontScale = 2;
    drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, scatteredBoxes(7));
    const std::set<gl::GLuint> first = keptPrograms(rd);
    // The test expects neither this change nor the change of connectionType to build or drop a
    // program.
    v.lineThickness = 3; // values, not switches
    v.connectionType = 2;
    drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, scatteredBoxes(9));
    EXPECT_EQ(keptPrograms(rd), first);
    // Turning text off must add a program, so the kept set changes.
    v.textEnabled = false;
    drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, scatteredBoxes(9));
    const std::set<gl::GLuint> second = keptPrograms(rd);
    EXPECT_NE(second, first);
    // Flipped back: the programs are still kept, none is built.
    v.textEnabled = true;
    drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, scatteredBoxes(9));
    EXPECT_EQ(keptPrograms(rd), second);
    // Many settings later, only the last few programs are left.
    for (int marker = 0; marker < 3; ++marker)
        for (bool dashes : {false, true}) {
            v.markerType = marker;
            v.dashesEnabled = dashes;
            drawOverlayPass(OverlayPath::ForTheFrame, kWidth, kHeight, picture.get(), v, scatteredBoxes(9));
        }
    // The count equals the bound exactly, so the cache filled and was cut back to it.
    EXPECT_EQ(rd.overlayVariantPrograms.size(), corvane::kKeptVariantPrograms);
    // Every program still kept must be a live GL program.
    for (gl::GLuint program : keptPrograms(rd))
        EXPECT_TRUE(gl::glIsProgram(program)) << program;
}

} // namespace

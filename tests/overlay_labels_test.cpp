// Coordinate labels on the GPU against the model, with synthetic atlases:
// one value in every glyph cell, or a different value per cell so that each
// glyph shows with an opacity of its own.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// All 13 cells hold the same value, so every glyph draws alike.
AtlasCells uniformAtlas(float value)
{
    std::array<float, 13> cells;
    cells.fill(value);
    return cells;
}

// Text alone on the alpha layer, where pixels without graphics stay fully transparent.
Uniforms textOnly(float scale)
{
    Uniforms u;
    u.alphaLayerMode = 1;
    u.textEnabled = 1;
    u.textScale = scale;
    // Green at 0.5 lets a test check that the text colour comes out premultiplied.
    u.textColor = {1, 0.5f, 0.25f, 1};
    return u;
}

Mismatch compareLabels(const Frame& f, const Uniforms& u, const Boxes& boxes, const AtlasCells& atlas,
                       Image* out = nullptr)
{
    Image gpu = shippedOverlay().render(f, u, boxes, atlas);
    Scene s = makeScene(f, u, boxes, atlas);
    if (out)
        *out = gpu;
    // Tolerance 1e-4; pixels that onLabelEdge reports for the model's labels are skipped.
    return compareWithModel(gpu, s, 1e-4, [&](int x, int y) { return !onLabelEdge(s, {x + 0.5, y + 0.5}); });
}

TEST(Labels, Example1920x1080)
{
    Frame f = solidFrame(1920, 1080, {1, 0, 0, 0});
    Uniforms u = textOnly(7);
    Image gpu;
    // On 1920 x 1080 the box's left edge is at 0.25 × 1920 = 480 and its top at 0.5 × 1080 = 540.
    Mismatch m = compareLabels(f, u, {{0.25f, 0.5f, 0.4f, 0.7f}}, uniformAtlas(1), &gpu);
    EXPECT_EQ(m.count, 0) << m.first;
    auto alpha = [&](int x, int y) { return pixel(gpu, 1920, x, y)[3]; };
    // Glyph rows span y 511.17 to 532.59; slot 0 spans x 480 to 493.07.
    EXPECT_EQ(alpha(485, 510), 0.0f);
    // Pixel centres decide coverage: 510.5 lies above 511.17 and is empty, 511.5 is inside, 532.5
    // is below 532.59 and inside, and 533.5 is outside.
    EXPECT_EQ(alpha(485, 511), 1.0f);
    EXPECT_EQ(alpha(485, 532), 1.0f);
    EXPECT_EQ(alpha(485, 533), 0.0f);
    EXPECT_EQ(alpha(479, 520), 0.0f);
    // Likewise horizontally: 479.5 is outside, while 480.5 and 492.5 are inside 480 to 493.07, and
    // 493.5 is past the slot.
    EXPECT_EQ(alpha(480, 520), 1.0f);
    EXPECT_EQ(alpha(492, 520), 1.0f);
    EXPECT_EQ(alpha(493, 520), 0.0f);
    for (int x = 555; x <= 566; ++x) // slot 5 is the empty one
        EXPECT_EQ(alpha(x, 520), 0.0f) << x;
    EXPECT_EQ(alpha(628, 520), 1.0f); // slot 10, the last digit
    EXPECT_EQ(alpha(644, 520), 0.0f); // no slot 11
}

TEST(Labels, DigitsOfSmallAndLargeNumbers)
{
    // X of 0, 9, 10, 999 and 1000 on one frame, each glyph coded by its opacity.
    const int w = 1100, h = 120;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u = textOnly(2);
    u.textVerticalOffset = 0;
    Boxes boxes;
    const int xs[] = {0, 9, 10, 999, 1000};
    for (int i = 0; i < 5; ++i)
        boxes.push_back({float(xs[i]) / w, float(20 + 20 * i) / h, 1, 1});
    Mismatch m = compareLabels(f, u, boxes, codedAtlas());
    EXPECT_EQ(m.count, 0) << m.first;
    Scene s = makeScene(f, u, boxes, codedAtlas());
    EXPECT_EQ(s.labels[0].text, "x:0 y:20");
    EXPECT_EQ(s.labels[4].text, "x:1000 y:100");
}

TEST(Labels, NumbersFrom10000ShowFourLowestDigits)
{
    const int w = 12400, h = 48;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u = textOnly(2);
    u.textVerticalOffset = 0;
    // 10000 and 12345 keep their four lowest digits, 0000 and 2345.
    Boxes boxes{{10000.0f / w, 30.0f / h, 1, 1}, {12345.0f / w, 30.0f / h, 1, 1}};
    Mismatch m = compareLabels(f, u, boxes, codedAtlas());
    EXPECT_EQ(m.count, 0) << m.first;
    Scene s = makeScene(f, u, boxes, codedAtlas());
    EXPECT_EQ(s.labels[0].text, "x:0000 y:30");
    EXPECT_EQ(s.labels[1].text, "x:2345 y:30");
}

struct OpacityCase {
    // The value placed in every atlas cell.
    float sd;
    float alpha; // o squared
};

class OpacityTable : public testing::TestWithParam<OpacityCase> {};

TEST_P(OpacityTable, AtFontScale7)
{
    const int w = 200, h = 100;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u = textOnly(7);
    u.textVerticalOffset = 0;
    Boxes boxes{{20.0f / w, 60.0f / h, 1, 1}};
    Image gpu;
    Mismatch m = compareLabels(f, u, boxes, uniformAtlas(GetParam().sd), &gpu);
    EXPECT_EQ(m.count, 0) << m.first;
    // Middle of slot 0's glyph box.
    const GlyphBox g = labelLayout(boxes[0], w, h, u).glyphs[0];
    // The pixel is the truncated centre of slot 0's glyph box in the model's layout, well away
    // from its edges.
    const auto& p = pixel(gpu, w, int((g.x0 + g.x1) / 2), int((g.y0 + g.y1) / 2));
    EXPECT_NEAR(p[3], GetParam().alpha, 1e-4);
    EXPECT_NEAR(p[1], GetParam().alpha * 0.5f, 1e-4); // the text colour, premultiplied
}

INSTANTIATE_TEST_SUITE_P(Figures, OpacityTable,
                         testing::Values(OpacityCase{0.45f, 0.5398f}, OpacityCase{0.4f, 0.1679f},
                                         OpacityCase{0.3f, 0.0f}, OpacityCase{0.55f, 1.0f}),
                         [](const testing::TestParamInfo<OpacityCase>& info) {
                             return "Median" + NumberName(info.param.sd);
                         });

TEST(Labels, MissingAtlasOrTextOffDrawsNoLabels)
{
    const int w = 200, h = 100;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u = textOnly(7);
    Boxes boxes{{20.0f / w, 60.0f / h, 1, 1}};
    // The first render has no atlas; the second passes an atlas but turns text off through the
    // comma expression. Both must leave every alpha at 0.
    for (const Image& img : {shippedOverlay().render(f, u, boxes, std::nullopt),
                             shippedOverlay().render(f, (u.textEnabled = 0, u), boxes, uniformAtlas(1))})
        for (const auto& p : img)
            ASSERT_EQ(p[3], 0.0f);
}

TEST(Labels, OverlappingLabelsBlendInBoxOrderOverMarkers)
{
    const int w = 160, h = 80;
    Frame f = solidFrame(w, h, {1, 0.2f, 0.3f, 0.4f});
    Uniforms u = textOnly(4);
    u.alphaLayerMode = 0;
    u.textColor = {0.9f, 0.1f, 0.6f, 0}; // the text colour's alpha has no effect
    u.markerEnabled = 1;
    u.markerSize = 12;
    u.boxEnabled = 1;
    // Two labels two slots apart, and a third box whose marker sits under them.
    Boxes boxes{{30.0f / w, 50.0f / h, 0.5f, 0.9f}, {47.0f / w, 51.0f / h, 0.6f, 0.9f},
                {40.0f / w, 10.0f / h, 100.0f / w, 70.0f / h}};
    Mismatch m = compareLabels(f, u, boxes, codedAtlas());
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST(Labels, LabelAtTheTopIsCutOrMovedDown)
{
    const int w = 120, h = 64;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u = textOnly(3);
    // The box top is only 2 pixels from the frame's top, so the label has little room above it;
    // both offsets must match the model, however it places the label.
    for (float offset : {0.0f, -0.1f}) {
        u.textVerticalOffset = offset;
        Mismatch m = compareLabels(f, u, {{10.0f / w, 2.0f / h, 0.8f, 0.8f}}, uniformAtlas(0.6f));
        EXPECT_EQ(m.count, 0) << m.first;
    }
}

} // namespace

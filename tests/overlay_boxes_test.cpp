// Box fills, borders with gaps and centre markers on the GPU against the model.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Built on first call and kept for the process as a function-local static, so every test that
// takes it reads the same 64 by 64 frame without rebuilding it.
const Frame& greyFrame()
{
    static const Frame f = solidFrame(64, 64, {1, 0.5f, 0.5f, 0.5f});
    return f;
}

// Starting uniforms for the box tests: only alphaLayerMode and boxEnabled are set, the rest keep
// Uniforms' defaults, and each test changes what it checks from there.
Uniforms boxesOn()
{
    Uniforms u;
    u.alphaLayerMode = 1; // graphics alone, so coverage is the alpha
    u.boxEnabled = 1;
    return u;
}

// The box's top edge lies on the pixel boundary y = 10, so a border 2 wide covers rows 10 and 11
// (centres 10.5 and 11.5) fully and leaves row 9 above and row 12 below untouched; column 30 is
// far from both side edges, so only the top edge decides.
TEST(Borders, WidthTwoCoversTwoRowsInsideTheTopEdge)
{
    Uniforms u = boxesOn();
    u.borderThickness = 2;
    Image gpu = shippedOverlay().render(greyFrame(), u, {pixelBox(8, 10, 56, 40, 64, 64)}, std::nullopt);
    EXPECT_EQ(pixel(gpu, 64, 30, 9)[3], 0.0f);
    EXPECT_EQ(pixel(gpu, 64, 30, 10)[3], 1.0f);
    EXPECT_EQ(pixel(gpu, 64, 30, 11)[3], 1.0f);
    EXPECT_EQ(pixel(gpu, 64, 30, 12)[3], 0.0f);
}

// One table row: width goes to borderThickness, gaps to gapEnabled and gapSize to gapSize, which
// the 100-pixel gap test below shows acting as a fraction of an edge's length.
struct BorderCase {
    float width;
    int gaps;
    float gapSize;
};

class BorderTable : public testing::TestWithParam<BorderCase> {};

TEST_P(BorderTable, MatchesModel)
{
    const BorderCase c = GetParam();
    Uniforms u = boxesOn();
    u.borderThickness = c.width;
    u.gapEnabled = c.gaps;
    u.gapSize = c.gapSize;
    // Three boxes: one with corners on pixel boundaries, one with quarter- and half-pixel corners,
    // and one 3 pixels wide and 28 tall, so thick borders and gaps meet from both sides.
    Boxes boxes{pixelBox(8, 10, 56, 41, 64, 64), pixelBox(2.25, 3.5, 9.75, 8.5, 64, 64), pixelBox(40, 2, 43, 30, 64, 64)};
    Mismatch m = renderAndCompare(greyFrame(), u, boxes, std::nullopt, 1e-6);
    EXPECT_EQ(m.count, 0) << m.first;
}

// Each case's test name is built from its width and, when gaps are on, its gap size; gtest needs
// the names distinct, so two rows with the same figures would clash.
INSTANTIATE_TEST_SUITE_P(WidthsAndGaps, BorderTable,
                         testing::Values(BorderCase{2, 0, 0}, BorderCase{0.3f, 0, 0}, BorderCase{1, 0, 0},
                                         BorderCase{5, 0, 0}, BorderCase{2, 1, 0}, BorderCase{2, 1, 0.3f},
                                         BorderCase{2, 1, 1}, BorderCase{3.5f, 1, 0.5f}),
                         [](const testing::TestParamInfo<BorderCase>& info) {
                             return "Width" + NumberName(info.param.width) +
                                    (info.param.gaps ? "_Gap" + NumberName(info.param.gapSize) : std::string("_NoGaps"));
                         });

TEST(Borders, GapOfPoint3On100PixelBoxRemoves30Pixels)
{
    Frame f = solidFrame(128, 64, {1, 0, 0, 0});
    Uniforms u = boxesOn();
    u.borderThickness = 2;
    u.gapEnabled = 1;
    u.gapSize = 0.3f;
    // The top edge runs from x = 10 to 110, 100 pixels with its middle at 60; a gap of 0.3 takes
    // the pixel centres within 15 of the middle, 45.5 to 74.5, which is 30 pixels.
    Image gpu = shippedOverlay().render(f, u, {pixelBox(10, 10, 110, 50, 128, 64)}, std::nullopt);
    int missing = 0;
    for (int x = 10; x < 110; ++x)
        missing += pixel(gpu, 128, x, 10)[3] == 0.0f;
    EXPECT_EQ(missing, 30);
    EXPECT_EQ(pixel(gpu, 128, 44, 10)[3], 1.0f); // centre 44.5, 15.5 from the middle
    EXPECT_EQ(pixel(gpu, 128, 45, 10)[3], 0.0f);
}

TEST(Borders, GapSizeOneLeavesOnlyExactCorners)
{
    Frame f = solidFrame(64, 64, {1, 0, 0, 0});
    Uniforms u = boxesOn();
    u.gapEnabled = 1;
    u.gapSize = 1;
    // Corners on pixel centres: (4.5, 4.5) to (40.5, 30.5).
    Image gpu = shippedOverlay().render(f, u, {pixelBox(4.5, 4.5, 40.5, 30.5, 64, 64)}, std::nullopt);
    // With the whole of each edge gapped, only the four corner pixels, (4, 4), (40, 4), (4, 30)
    // and (40, 30), may keep any alpha; the count runs over every pixel of the image.
    int drawn = 0;
    for (const auto& p : gpu)
        drawn += p[3] > 0;
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(pixel(gpu, 64, 40, 30)[3], 1.0f);
}

TEST(Fills, OpacityOverlapAndDegenerateBoxes)
{
    Uniforms u = boxesOn();
    u.borderColor = {0, 0, 0, 0};
    u.fillColor = {0, 1, 0, 0.5f};
    u.fillOpacity = 0.5f;
    // The first two boxes overlap over 20 to 30 in both axes; the third has left equal to right at
    // x = 55.
    Boxes boxes{pixelBox(4, 4, 30, 30, 64, 64), pixelBox(20, 20, 50, 40, 64, 64), pixelBox(55, 5, 55, 30, 64, 64)};
    Image gpu = shippedOverlay().render(greyFrame(), u, boxes, std::nullopt);
    // Alpha here is the fill colour's alpha 0.5 times fillOpacity 0.5, giving 0.25; the border
    // colour is fully transparent, so borders add nothing.
    EXPECT_FLOAT_EQ(pixel(gpu, 64, 10, 10)[3], 0.25f);
    EXPECT_FLOAT_EQ(pixel(gpu, 64, 25, 25)[3], 0.25f); // overlap: laid once
    EXPECT_EQ(pixel(gpu, 64, 54, 10)[3], 0.0f);        // zero-width box has no fill
    u.fillOpacity = 0;
    gpu = shippedOverlay().render(greyFrame(), u, boxes, std::nullopt);
    EXPECT_EQ(pixel(gpu, 64, 10, 10)[3], 0.0f);
}

// One marker row; as the listed-distances test shows, type 0 draws a round dot, 1 a plus, 2 a
// diagonal cross and 3 nothing.
struct MarkerCase {
    int type;
    float size;
    float thickness;
};

class MarkerTable : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTable, MatchesModel)
{
    const MarkerCase c = GetParam();
    Uniforms u;
    u.markerEnabled = 1;
    u.markerType = c.type;
    u.markerSize = c.size;
    u.markerLineThickness = c.thickness;
    u.markerColor = {1, 1, 0, 0.9f};
    // Two overlapping markers and one off a pixel centre; boxes themselves off.
    Boxes boxes{boxAround(20, 20, 6, 64, 64), boxAround(24, 22, 6, 64, 64), boxAround(45.3, 30.7, 4, 64, 64)};
    Mismatch m = renderAndCompare(greyFrame(), u, boxes, std::nullopt, 2e-4);
    EXPECT_EQ(m.count, 0) << m.first;
}

INSTANTIATE_TEST_SUITE_P(Types, MarkerTable,
                         testing::Values(MarkerCase{0, 5, 1}, MarkerCase{1, 5, 1}, MarkerCase{2, 5, 1},
                                         MarkerCase{0, 0.1f, 0.5f}, MarkerCase{1, 12, 0.5f}, MarkerCase{2, 17, 3},
                                         MarkerCase{3, 5, 1}, MarkerCase{-1, 5, 1}, MarkerCase{1, 0.1f, 5},
                                         MarkerCase{2, 0.5f, 5}, MarkerCase{1, 40, 5}, MarkerCase{0, 40, 5},
                                         MarkerCase{2, 40, 0.5f}),
                         [](const testing::TestParamInfo<MarkerCase>& info) {
                             return MarkerTypeName(info.param.type) + "_Size" + NumberName(info.param.size) +
                                    "_Thickness" + NumberName(info.param.thickness);
                         });

TEST(Markers, CoverageAtTheListedDistances)
{
    Frame f = solidFrame(32, 32, {1, 0, 0, 0});
    Uniforms u;
    u.alphaLayerMode = 1;
    u.markerEnabled = 1;
    u.markerSize = 5;
    u.markerLineThickness = 1;
    Boxes boxes{boxAround(10.5, 10.5, 3, 32, 32)}; // centre on pixel (10, 10)
    // For the dot, alpha is 1 within 4 of the centre, half at exactly 5 and 0 at 6: a one-pixel
    // ramp centred on the edge at 5.
    u.markerType = 0;
    Image dot = shippedOverlay().render(f, u, boxes, std::nullopt);
    EXPECT_NEAR(pixel(dot, 32, 15, 10)[3], 0.5f, 1e-5);   // 5 from the centre
    EXPECT_NEAR(pixel(dot, 32, 13, 14)[3], 0.5f, 1e-5);   // (3, 4): 5 again
    EXPECT_EQ(pixel(dot, 32, 14, 10)[3], 1.0f);           // 4
    EXPECT_EQ(pixel(dot, 32, 16, 10)[3], 0.0f);           // 6
    u.markerType = 1;
    Image plus = shippedOverlay().render(f, u, boxes, std::nullopt);
    EXPECT_NEAR(pixel(plus, 32, 12, 10)[3], 1.0f, 1e-6);  // 2 right, on the arm
    EXPECT_EQ(pixel(plus, 32, 12, 12)[3], 0.0f);          // 2 off both arms
    // Centre at (10, 10.5): pixel (13, 10) lies 3.5 right on the horizontal line.
    Image plusOffset = shippedOverlay().render(f, u, {pixelBox(7, 7.5, 13, 13.5, 32, 32)}, std::nullopt);
    EXPECT_NEAR(pixel(plusOffset, 32, 13, 10)[3], 0.5f, 1e-5);
    u.markerType = 2;
    Image cross = shippedOverlay().render(f, u, boxes, std::nullopt);
    EXPECT_EQ(pixel(cross, 32, 12, 12)[3], 1.0f);         // on the diagonal
    // (3, 3) from the centre, 0.7071 past the corner c + (2.5, 2.5).
    EXPECT_NEAR(pixel(cross, 32, 13, 13)[3], 0.8890873f, 1e-5);
    EXPECT_EQ(pixel(cross, 32, 13, 10)[3], 0.0f);
    u.markerType = 3;
    Image none = shippedOverlay().render(f, u, boxes, std::nullopt);
    for (const auto& p : none)
        EXPECT_EQ(p[3], 0.0f);
}

TEST(Markers, DrawnWithBoxesSwitchedOff)
{
    Uniforms u = boxesOn();
    // Boxes are switched off after fill is made fully opaque, so the checks on the edge and inside
    // show boxEnabled 0 removing both border and fill while the marker still draws.
    u.boxEnabled = 0;
    u.fillOpacity = 1;
    u.markerEnabled = 1;
    Image gpu = shippedOverlay().render(greyFrame(), u, {pixelBox(10, 10, 30, 30, 64, 64)}, std::nullopt);
    EXPECT_EQ(pixel(gpu, 64, 20, 20)[3], 1.0f); // marker at the centre
    EXPECT_EQ(pixel(gpu, 64, 10, 12)[3], 0.0f); // no border, no fill
    EXPECT_EQ(pixel(gpu, 64, 28, 28)[3], 0.0f);
}

} // namespace

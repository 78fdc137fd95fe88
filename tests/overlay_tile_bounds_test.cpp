// The tiles of the frame that a frame's draws keep to, where a thickness
// rather than a size rules how far an element reaches: thick bars on small
// markers, thick borders, thick lines with large heads, large fonts. The
// elements sit at every offset within their tiles, so a bound that fell
// short anywhere would cut pixels off.
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace overlay_model;
using namespace corvane_test;

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 144;

// Boxes whose centres step by a little more than a tile, so that they take
// every offset within the tiles of the frame.
Boxes steppedBoxes(double step, double half)
{
    Boxes boxes;
    for (double y = 5.5; y < kHeight - 4; y += step * 0.93)
        for (double x = 4.25; x < kWidth - 4; x += step)
            boxes.push_back(boxAround(x, y, half, kWidth, kHeight));
    return boxes;
}

struct BoundCase {
    std::string name;
    std::function<void(Uniforms&)> set;
    double step, half; // of the stepped boxes
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class TileBounds : public testing::TestWithParam<BoundCase> {};

TEST_P(TileBounds, KeepEveryPixelOfTheModelAndOfTheGeneralProgram)
{
    const BoundCase& c = GetParam();
    Uniforms u;
    u.alphaLayerMode = 1;
    c.set(u);
    const Boxes boxes = steppedBoxes(c.step, c.half);
    const Frame f = solidFrame(kWidth, kHeight, {1, 0, 0, 0});
    const Image gpu = frameOverlay(f, u, boxes, codedAtlas());
    const Scene s = makeScene(f, u, boxes, codedAtlas());
    const Mismatch m = compareWithModel(gpu, s, 3e-3, [&](int x, int y) {
        const V2 q{x + 0.5, y + 0.5};
        return !onLabelEdge(s, q) && !onDashEnd(s, q);
    });
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
    const Image general = shippedOverlay().render(f, u, boxes, codedAtlas());
    EXPECT_TRUE(sameBytes(general, gpu, kWidth)) << "the general program against the frame's";
}

void thickBars(Uniforms& u, int type)
{
    u.markerEnabled = 1;
    u.markerType = type;
    u.markerSize = 0.3f;
    u.markerLineThickness = 5;
}

void thickLines(Uniforms& u, int filled)
{
    u.linesEnabled = 1;
    u.connectionType = 0;
    u.lineThickness = 10;
    u.curvature = -0.4f;
    u.arrowEnabled = 1;
    u.arrowFilled = filled;
    u.arrowSize = 50;
    u.arrowAngle = 1.5f;
    u.arrowPosition = 0.95f;
}

INSTANTIATE_TEST_SUITE_P(
    ThicknessOverSize, TileBounds,
    testing::Values(
        BoundCase{"ThickBarsOnSmallPluses", [](Uniforms& u) { thickBars(u, 1); }, 17.3, 1},
        BoundCase{"ThickBarsOnSmallCrosses", [](Uniforms& u) { thickBars(u, 2); }, 17.3, 1},
        BoundCase{"SmallDots", [](Uniforms& u) { thickBars(u, 0), u.markerSize = 0.1f; }, 17.3, 1},
        BoundCase{"BordersThickerThanTheirBoxes", [](Uniforms& u) {
                      u.boxEnabled = 1;
                      u.borderThickness = 50;
                      u.gapEnabled = 1;
                  }, 37.7, 14},
        BoundCase{"ThickLinesLargeFilledHeads", [](Uniforms& u) { thickLines(u, 1); }, 41.3, 2},
        BoundCase{"ThickLinesLargeOutlineHeadsDashed", [](Uniforms& u) {
                      thickLines(u, 0);
                      u.dashEnabled = 1;
                      u.dashLength = 7;
                      u.gapLength = 5;
                  }, 41.3, 2},
        BoundCase{"LargeFonts", [](Uniforms& u) {
                      u.textEnabled = 1;
                      u.textScale = 50;
                      u.textVerticalOffset = -0.1f;
                  }, 97.1, 3}),
    [](const testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

} // namespace

// Frames of up to 512 boxes on every topology, drawn as the effect draws a
// frame, against the CPU model. The layouts pile many connections onto the
// same pixels (a hub with hundreds of spokes, dense Full graphs), where a
// renderer that leaves its loops after a budget of iterations loses pixels.
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Coverage comes from a float curve distance on the GPU; 3e-3 allows for it.
constexpr double kTolerance = 3e-3;

// Every layer on, lines of the given type dashed and arrowed, on the alpha layer.
Uniforms everyLayer(int type)
{
    Uniforms u;
    u.alphaLayerMode = 1;
    u.boxEnabled = 1;
    u.borderThickness = 1;
    u.fillOpacity = 0.3f;
    u.gapEnabled = 1;
    u.gapSize = 0.4f;
    u.textEnabled = 1;
    u.textScale = 1;
    u.textVerticalOffset = 0;
    u.markerEnabled = 1;
    u.markerType = 1;
    u.markerSize = 3;
    u.markerLineThickness = 0.6f;
    u.linesEnabled = 1;
    u.connectionType = type;
    u.lineColor = {0, 1, 1, 0.9f};
    u.lineThickness = 0.8f;
    u.curvature = 0.3f;
    u.dashEnabled = 1;
    u.dashLength = 4;
    u.gapLength = 2;
    u.arrowEnabled = 1;
    u.arrowSize = 5;
    u.arrowAngle = 0.6f;
    u.arrowPosition = 0.7f;
    return u;
}

// n boxes of half-size `half` pixels on a circle of radius r around (cx, cy).
Boxes ring(int n, double cx, double cy, double r, double half, int w, int h)
{
    Boxes boxes;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.37) / n;
        boxes.push_back(boxAround(cx + r * std::cos(a), cy + r * std::sin(a), half, w, h));
    }
    return boxes;
}

// 512 small boxes row after row, each row running the other way.
Boxes serpentine(int w, int h)
{
    Boxes boxes;
    for (int i = 0; i < 512; ++i) {
        const int row = i / 32, col = row % 2 ? 31 - i % 32 : i % 32;
        boxes.push_back(boxAround(4.5 + col * (w - 9) / 31.0, 4.5 + row * (h - 9) / 15.0, 1.5, w, h));
    }
    return boxes;
}

// Box 0 in the middle of the frame, the other 511 on a circle around it:
// every spoke runs into the hub.
Boxes hub(int w, int h)
{
    Boxes boxes{boxAround(w / 2.0, h / 2.0, 2, w, h)};
    const Boxes spokes = ring(511, w / 2.0, h / 2.0, 0.45 * h, 0.8, w, h);
    boxes.insert(boxes.end(), spokes.begin(), spokes.end());
    return boxes;
}

// 510 boxes in a cluster left of the frame, then two in it: all 130,816
// pairs are listed, and the 1,021 that reach the frame pile up at the two.
Boxes clusterAndPair(int w, int h)
{
    Boxes boxes;
    for (int i = 0; i < 510; ++i)
        boxes.push_back(boxAround(-60.0 - (i % 30) * 0.7, h / 2.0 + (i / 30 - 8) * 0.9, 1, w, h));
    boxes.push_back(boxAround(w * 0.3, h * 0.45, 2, w, h));
    boxes.push_back(boxAround(w * 0.75, h * 0.6, 2, w, h));
    return boxes;
}

struct LargeCase {
    std::string name;
    int type;
    int width, height;
    Boxes (*layout)(int w, int h);
    int stride; // every stride-th pixel of every stride-th row is compared
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeFrames : public testing::TestWithParam<LargeCase> {};

TEST_P(LargeFrames, MatchTheModel)
{
    const LargeCase& c = GetParam();
    const Boxes boxes = c.layout(c.width, c.height);
    const Uniforms u = everyLayer(c.type);
    const Frame f = solidFrame(c.width, c.height, {1, 0, 0, 0});
    const Image gpu = frameOverlay(f, u, boxes, codedAtlas());
    const Scene s = makeScene(f, u, boxes, codedAtlas());
    int shown = 0;
    for (const auto& p : gpu)
        shown += p[3] > 0;
    EXPECT_GT(shown, c.width * c.height / 10) << "the frame draws too little to tell";
    const Mismatch m = compareWithModel(gpu, s, kTolerance, [&](int x, int y) {
        const V2 q{x + 0.5, y + 0.5};
        return x % c.stride == 0 && y % c.stride == 0 && !onLabelEdge(s, q) && !onDashEnd(s, q);
    });
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
}

// Full grows as the square of the boxes, and every connection near a pixel
// costs the model a search along its curve: 256 boxes on a circle, 32,640
// connections crossing a small frame, is the densest Full graph it checks in
// seconds. A draw that took a whole tile's connections at once there
// (some 30,000) would be cut short. At 512 the pairs that reach the frame
// are few.
INSTANTIATE_TEST_SUITE_P(
    UpTo512Boxes, LargeFrames,
    testing::Values(LargeCase{"Sequential512Serpentine", 0, 256, 128, serpentine, 2},
                    LargeCase{"Star512IntoOneHub", 1, 160, 120, hub, 2},
                    LargeCase{"Mst512", 3, 256, 128, serpentine, 2},
                    LargeCase{"Full128OnACircle", 2, 64, 48, [](int w, int h) {
                                  return ring(128, w / 2.0, h / 2.0, 0.42 * h, 1, w, h);
                              }, 3},
                    LargeCase{"Full256OnACircle", 2, 32, 24, [](int w, int h) {
                                  return ring(256, w / 2.0, h / 2.0, 0.42 * h, 1, w, h);
                              }, 3},
                    LargeCase{"Full512ClusterAndPair", 2, 96, 72, clusterAndPair, 3}),
    [](const testing::TestParamInfo<LargeCase>& info) { return info.param.name; });

// Lists of what may show in each tile, cut into small pieces: the
// connections drawn in many chunks, the boxes taken all at every pixel when
// their lists would be too long. Every byte stays as it was.
TEST(LargeFrames, SmallListsDrawTheSameBytes)
{
    const int w = 96, h = 72;
    const Boxes boxes = ring(40, w / 2.0, h / 2.0, 0.4 * h, 3, w, h);
    const Frame f = solidFrame(w, h, {1, 0.2f, 0.3f, 0.4f});
    Uniforms withLines = everyLayer(2);
    withLines.alphaLayerMode = 0;
    Uniforms boxLayersAlone = withLines;
    boxLayersAlone.linesEnabled = 0;
    for (const Uniforms& u : {withLines, boxLayersAlone}) {
        const Image whole = frameOverlay(f, u, boxes, codedAtlas());
        const Image pieces = frameOverlay(f, u, boxes, codedAtlas(), 40);
        EXPECT_TRUE(sameBytes(whole, pieces, w)) << "lines " << u.linesEnabled;
    }
}

} // namespace

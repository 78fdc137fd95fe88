// Labels, markers and connections of many boxes, past the program's batches
// of 32, the spanning tree's 64 and the block's 512, laid out so that an item
// drawn from the wrong box shows: every label reads differently, every marker
// stands alone, and every connection bows to one side of its direction.
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Largest alpha the image holds within a rectangle of pixel centres.
float alphaWithin(const Image& img, int width, double x0, double y0, double x1, double y1)
{
    float most = 0;
    for (int y = int(std::floor(y0)); y <= int(y1); ++y)
        for (int x = int(std::floor(x0)); x <= int(x1); ++x)
            if (x + 0.5 >= x0 && x + 0.5 < x1 && y + 0.5 >= y0 && y + 0.5 < y1)
                most = std::max(most, pixel(img, width, x, y)[3]);
    return most;
}

// 600 small boxes, 24 to a row, each labelled with its own corner and marked
// at its centre; the boxes from 512 on are never read.
TEST(Batches, LabelsAndMarkersOf600Boxes)
{
    const int w = 640, h = 288;
    Boxes boxes;
    for (int i = 0; i < 600; ++i) {
        const double x = 8 + 26 * (i % 24) + 0.25, y = 12 + 11 * (i / 24) + 0.25;
        boxes.push_back(pixelBox(x, y, x + 2, y + 2, w, h));
    }
    Uniforms u;
    u.alphaLayerMode = 1;
    u.textEnabled = 1;
    u.textScale = 1;
    u.textVerticalOffset = 0;
    u.textColor = {1, 0.5f, 0.25f, 1};
    u.markerEnabled = 1;
    u.markerType = 1;
    u.markerSize = 3;
    u.markerLineThickness = 0.6f;
    const Frame f = solidFrame(w, h, {1, 0, 0, 0});
    const Image gpu = shippedOverlay().render(f, u, boxes, codedAtlas());
    const Scene s = makeScene(f, u, boxes, codedAtlas());
    ASSERT_EQ(s.labels.size(), 512u);
    EXPECT_EQ(s.labels[40].text, "x:424 y:23");

    const Mismatch m = compareWithModel(gpu, s, 2e-4, [&](int x, int y) { return !onLabelEdge(s, {x + 0.5, y + 0.5}); });
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
    // The last box read shows its label and marker; the next shows neither.
    for (int i : {511, 512, 599}) {
        const LabelLayout l = labelLayout(boxes[size_t(i)], w, h, u);
        const V2 c = boxGeometry(boxes[size_t(i)], w, h).centre;
        const bool drawn = i < 512;
        const GlyphBox &first = l.glyphs.front(), &last = l.glyphs.back();
        EXPECT_EQ(alphaWithin(gpu, w, first.x0, first.y0, last.x1, last.y1) > 0, drawn) << "label of box " << i;
        EXPECT_EQ(alphaWithin(gpu, w, c.x - 2, c.y - 2, c.x + 2, c.y + 2) > 0.5f, drawn) << "marker of box " << i;
    }
}

// Coverage comes from a float curve distance on the GPU; 3e-3 allows for it.
constexpr double kCoverageTolerance = 3e-3;

// A serpentine of 512 boxes, then 88 more in a strip of their own that no
// connection reaches: 511 links along the serpentine and the closing one.
TEST(Batches, SequentialOf600BoxesLinksTheFirst512)
{
    const int w = 128, h = 96;
    Boxes boxes;
    for (int i = 0; i < 512; ++i) {
        const int row = i / 32, column = row % 2 ? 31 - i % 32 : i % 32;
        boxes.push_back(boxAround(2.5 + 3.9 * column, 2.5 + 4.6 * row, 1, w, h));
    }
    for (int i = 0; i < 88; ++i)
        boxes.push_back(boxAround(3.5 + 2.8 * (i % 44), 81.5 + 8 * (i / 44), 1, w, h));
    Uniforms u = linesOnly(0);
    u.curvature = 0.3f;
    u.lineThickness = 0.5f;
    const Frame f = solidFrame(w, h, {1, 0, 0, 0});
    const Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    const Scene s = makeScene(f, u, boxes, std::nullopt);
    ASSERT_EQ(s.links.size(), 512u);
    const Mismatch m = compareWithModel(gpu, s, kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
    EXPECT_EQ(alphaWithin(gpu, w, 0, 78, w, h), 0.0f); // the strip of unread boxes
}

// 69 spokes out of a hub, past both the batch and the spanning tree's limit;
// dashes are anchored at the outer ends and the heads point outward.
TEST(Batches, StarOf70BoxesReachesEverySpoke)
{
    const int w = 128, h = 128;
    Boxes boxes{boxAround(64.5, 64.5, 2, w, h)};
    for (int i = 1; i < 70; ++i) {
        const double angle = 2 * 3.14159265358979 * i / 69, radius = 50 + 8 * (i % 2);
        boxes.push_back(boxAround(64.5 + radius * std::cos(angle), 64.5 + radius * std::sin(angle), 1, w, h));
    }
    Uniforms u = linesOnly(1);
    u.curvature = 0.15f;
    u.lineThickness = 0.6f;
    u.dashEnabled = 1;
    u.dashLength = 4;
    u.gapLength = 3;
    u.arrowEnabled = 1;
    u.arrowFilled = 1;
    u.arrowSize = 5;
    u.arrowAngle = 0.4f;
    u.arrowPosition = 0.85f;
    const Frame f = solidFrame(w, h, {1, 0, 0, 0});
    const Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    const Scene s = makeScene(f, u, boxes, std::nullopt);
    ASSERT_EQ(s.links.size(), 69u);
    // Stroke pixels whose distance from the end rounds within a hair of .5
    // may land in a dash or a gap; they are left out.
    const Mismatch m = compareWithModel(gpu, s, kCoverageTolerance, [&](int x, int y) {
        const V2 p{x + 0.5, y + 0.5};
        if (lineCoverage(s, p) == 0)
            return true;
        for (const auto& [from, to] : s.links) {
            const Curve c = connectionCurve(from, to, u.curvature);
            if (curveDistance(c, p) < u.lineThickness + 0.5) {
                const double e = distanceFromEnd(c, p);
                if (std::abs(e - std::floor(e) - 0.5) < 0.05)
                    return false;
            }
        }
        return true;
    });
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
}

} // namespace

// The CPU model against the figures the overlay is defined by. The GPU tests
// then compare the program with this model.
#include "model/overlay_model.h"

#include <gtest/gtest.h>

#include <set>

using namespace overlay_model;

namespace {

TEST(ModelLabels, Example1920x1080Layout)
{
    Uniforms u; // Font Scale 7, Text Vertical Offset -0.032
    LabelLayout l = labelLayout({0.25f, 0.5f, 0.4f, 0.7f}, 1920, 1080, u);
    EXPECT_EQ(l.text, "x:480 y:540");
    // "x:480 y:540" has 11 characters, and the space in slot 5 gets no box, which leaves 10.
    ASSERT_EQ(l.glyphs.size(), 10u); // 11 slots, slot 5 empty
    for (const GlyphBox& g : l.glyphs) {
        EXPECT_NE(g.slot, 5);
        EXPECT_NEAR(g.x0, 480 + 14.8155 * g.slot, 1e-5);
        EXPECT_NEAR(g.x1, 493.0725 + 14.8155 * g.slot, 1e-5);
        EXPECT_NEAR(g.y0, 511.16625, 1e-5);
        EXPECT_NEAR(g.y1, 532.58625, 1e-5);
    }
    // Slot 0 'x' maps to glyph 11, slot 1 ':' to 10, and digit '4' to glyph 4. Since slot 5 is
    // skipped, glyphs[5] is slot 6, 'y', which maps to 12.
    EXPECT_EQ(l.glyphs[0].glyph, 11);
    EXPECT_EQ(l.glyphs[1].glyph, 10);
    EXPECT_EQ(l.glyphs[2].glyph, 4);
    EXPECT_EQ(l.glyphs[5].glyph, 12);
    // The area reaches past the glyphs: 7.40775 left of the first slot and 9.15075 right of slot
    // 10's edge at 641.2275.
    EXPECT_NEAR(l.areaX0, 472.59225, 1e-5);
    EXPECT_NEAR(l.areaX1, 650.37825, 1e-5);
    EXPECT_NEAR(l.areaY0, 508.34, 1e-5);
    EXPECT_NEAR(l.areaY1, 543.76, 1e-5);
}

TEST(ModelLabels, NumbersShowUpToFourLowestDigits)
{
    // Only the lowest four digits show: 10000 reads "0000" and 12345 reads "2345", while 1000
    // keeps all four.
    const std::pair<int, const char*> cases[] = {{0, "0"},       {9, "9"},       {10, "10"},     {999, "999"},
                                                 {1000, "1000"}, {10000, "0000"}, {12345, "2345"}};
    for (auto [value, shown] : cases) {
        const int width = 20000;
        // Left value / 20000 on a 20000-wide frame puts x back at value exactly; y is 0.5 × 1000 =
        // 500.
        LabelLayout l = labelLayout({float(value) / width, 0.5f, 1, 1}, width, 1000, Uniforms{});
        EXPECT_EQ(l.text, std::string("x:") + shown + " y:500") << value;
    }
}

TEST(ModelLabels, RegionAtColumn100ShowsX90)
{
    // (100.5 / 1920 − 0.005) × 1920 = 100.5 − 9.6 = 90.9, which the label shows as 90.
    float left = (100.5f / 1920.0f - 0.005f);
    EXPECT_EQ(labelLayout({left, 0.5f, 1, 1}, 1920, 1080, Uniforms{}).text, "x:90 y:540");
}

TEST(ModelLabels, GapAndMarginGrowAboveFontScaleTwo)
{
    // first is the distance from the box top at y 500 to the glyph bottom, less half of Hg − Wg;
    // second is the space from the area top down to the glyph top.
    auto gap = [](float scale) {
        Uniforms u;
        u.textScale = scale;
        u.textVerticalOffset = 0;
        LabelLayout l = labelLayout({0.1f, 0.5f, 1, 1}, 1000, 1000, u);
        double Wg = 1.8675 * scale, Hg = 3.06 * scale;
        return std::pair<double, double>{500 - l.glyphs[0].y1 - (Hg - Wg) / 2, l.glyphs[0].y0 - l.areaY0};
    };
    // The gap stays 10 at scales 1 and 2 and doubles to 20 at scale 4.
    EXPECT_NEAR(gap(1).first, 10, 1e-5);
    EXPECT_NEAR(gap(2).first, 10, 1e-5);
    EXPECT_NEAR(gap(4).first, 20, 1e-5);
    // At scale 1 the glyph top sits 2 − (3.06 − 1.8675) / 2 = 1.40375 below the area top.
    EXPECT_NEAR(gap(1).second - (3.06 - 1.8675) / 2 * -1, 2, 1e-5);
}

TEST(ModelLabels, OpacityFiguresAtFontScale7)
{
    // Atlas readings map through a ramp: 0.30 and below gives 0, 0.55 and above gives 1, and 0.40
    // to 0.45 fall in between; the squared figures are checked as well.
    EXPECT_NEAR(glyphOpacity(0.45, 7, 1), 0.7347, 5e-5);
    EXPECT_NEAR(glyphOpacity(0.45, 7, 1) * glyphOpacity(0.45, 7, 1), 0.5398, 5e-5);
    EXPECT_NEAR(glyphOpacity(0.40, 7, 1), 0.4098, 5e-5);
    EXPECT_NEAR(glyphOpacity(0.40, 7, 1) * glyphOpacity(0.40, 7, 1), 0.1679, 5e-5);
    EXPECT_EQ(glyphOpacity(0.30, 7, 1), 0.0);
    EXPECT_EQ(glyphOpacity(0.55, 7, 1), 1.0);
    EXPECT_EQ(glyphOpacity(0.0, 1, 0), 0.0); // a missing atlas reads 0
}

TEST(ModelMarkers, SoftEdgeFigures)
{
    Uniforms u;
    u.markerType = 0;
    // Dots (type 0) fade over one pixel centred on radius 5: 1 at 4.5, 0.5 at 5, 0 at 5.5. Type 1
    // is at half coverage at 3.5, and type 3 covers nothing even at the centre.
    EXPECT_EQ(markerCoverage({4.5, 0}, {0, 0}, u), 1.0);
    EXPECT_EQ(markerCoverage({5, 0}, {0, 0}, u), 0.5);
    EXPECT_EQ(markerCoverage({5.5, 0}, {0, 0}, u), 0.0);
    u.markerType = 1;
    EXPECT_EQ(markerCoverage({3.5, 0}, {0, 0}, u), 0.5);
    u.markerType = 3;
    EXPECT_EQ(markerCoverage({0, 0}, {0, 0}, u), 0.0);
    // The centre is ((0.1 + 0.3) / 2 × 1000, (0.2 + 0.4) / 2 × 500) = (200, 150).
    EXPECT_NEAR(boxGeometry({0.1f, 0.2f, 0.3f, 0.4f}, 1000, 500).centre.x, 200, 1e-4);
    EXPECT_NEAR(boxGeometry({0.1f, 0.2f, 0.3f, 0.4f}, 1000, 500).centre.y, 150, 1e-4);
}

TEST(ModelCurves, ControlPointsAndMidpoints)
{
    struct Case {
        V2 from, to;
        double k;
        V2 control, middle;
    } cases[] = {
        {{100, 100}, {300, 100}, 0.5, {200, 200}, {200, 150}},
        {{100, 100}, {300, 100}, -0.5, {200, 0}, {200, 50}},
        {{100, 100}, {300, 100}, 0, {200, 100.5}, {200, 100.25}},
        {{300, 100}, {100, 100}, 0.5, {200, 0}, {200, 50}},
        {{100, 100}, {300, 100}, 1, {200, 300}, {200, 200}},
    };
    for (const Case& c : cases) {
        Curve curve = connectionCurve(c.from, c.to, c.k);
        EXPECT_NEAR(curve.p1.x, c.control.x, 1e-5);
        EXPECT_NEAR(curve.p1.y, c.control.y, 1e-5);
        EXPECT_NEAR(curvePoint(curve, 0.5).x, c.middle.x, 1e-5);
        EXPECT_NEAR(curvePoint(curve, 0.5).y, c.middle.y, 1e-5);
    }
}

TEST(ModelCurves, ArrowTipAndBarbs)
{
    Uniforms u; // size 15, angle 0.5, position 0.5
    // The tip lies at the curve's midpoint (200, 150), and the barbs sit 15 behind it along the
    // level tangent, 7.5 either side.
    ArrowHead h = arrowHead(connectionCurve({100, 100}, {300, 100}, 0.5), u);
    EXPECT_NEAR(h.tip.x, 200, 1e-5);
    EXPECT_NEAR(h.tip.y, 150, 1e-5);
    EXPECT_NEAR(h.left.x, 185, 1e-5);
    EXPECT_NEAR(h.left.y, 142.5, 1e-5);
    EXPECT_NEAR(h.right.x, 185, 1e-5);
    EXPECT_NEAR(h.right.y, 157.5, 1e-5);
    u.arrowFilled = 1;
    // Filled coverage is full inside, 0.5 at 1 px behind the base at x 185, and 0 by 1.5 px
    // behind.
    EXPECT_EQ(arrowCoverage(h, {190, 150}, u), 1.0);
    EXPECT_NEAR(arrowCoverage(h, {184, 150}, u), 0.5, 1e-5); // 1 px behind the base
    EXPECT_EQ(arrowCoverage(h, {183.5, 150}, u), 0.0);
}

TEST(ModelCurves, DashPatternFromTheEnd)
{
    // Counted from the connection's end with dash and gap both 10, distances 0–10 fall in a dash,
    // 10–20 in a gap, 20–30 in a dash again, and so on.
    for (int e = 0; e < 60; ++e)
        EXPECT_EQ(inDash(e + 0.3, 10, 10), (e / 10) % 2 == 0) << e;
    // On a straight-ish connection the distance from the end runs along the chord.
    Curve c = connectionCurve({100, 100}, {300, 100}, 0);
    // With k 0 the curve is almost the chord, so (290, 100) lies 10 from the end at (300, 100) and
    // (150, 100) lies 150.
    EXPECT_NEAR(distanceFromEnd(c, {290, 100}), 10, 0.05);
    EXPECT_NEAR(distanceFromEnd(c, {150, 100}), 150, 0.05);
}

TEST(ModelTopology, SequentialClosesFromThreeBoxes)
{
    std::vector<V2> centres(512);
    for (int i = 0; i < 512; ++i)
        centres[i] = {double(i), double(i * i % 7)};
    using E = std::vector<std::pair<int, int>>;
    // Sequential (type 0) makes one edge for two boxes and closes a ring from three. 512 boxes
    // give 512 edges ending 511 → 0, one box gives none, and type 4 gives none.
    EXPECT_EQ(connections(0, {centres.begin(), centres.begin() + 2}), (E{{0, 1}}));
    EXPECT_EQ(connections(0, {centres.begin(), centres.begin() + 3}), (E{{0, 1}, {1, 2}, {2, 0}}));
    E all = connections(0, centres);
    ASSERT_EQ(all.size(), 512u);
    EXPECT_EQ(all[510], (std::pair<int, int>{510, 511}));
    EXPECT_EQ(all.back(), (std::pair<int, int>{511, 0}));
    EXPECT_TRUE(connections(0, {centres.begin(), centres.begin() + 1}).empty());
    EXPECT_TRUE(connections(4, centres).empty());
}

TEST(ModelTopology, StarFullAndTwoBoxes)
{
    std::vector<V2> centres{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 20}};
    using E = std::vector<std::pair<int, int>>;
    // Star (type 1) joins box 0 to each other box. Full (type 2) joins every pair once, 5 × 4 / 2
    // = 10 edges, each with a < b.
    EXPECT_EQ(connections(1, centres), (E{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    E full = connections(2, centres);
    EXPECT_EQ(full.size(), 10u);
    for (auto [a, b] : full)
        EXPECT_LT(a, b);
    // With two boxes every type 0 to 3 yields just the edge (0, 1); sequential does not close a
    // ring from two.
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(connections(type, {centres[0], centres[1]}), (E{{0, 1}})) << type;
}

TEST(ModelTopology, MstTiesAndLimit)
{
    using E = std::vector<std::pair<int, int>>;
    // Box 0 at a corner, 1 and 2 its neighbours, 3 opposite.
    EXPECT_EQ(connections(3, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}), (E{{0, 1}, {0, 2}, {1, 3}}));
    std::vector<V2> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({double((i * 37) % 100), double((i * 61) % 100)});
    E tree = connections(3, many);
    // Of the 100 boxes only 0 to 63 enter the tree, giving 63 edges. Each edge starts at a box
    // already reached, in the order the tree grows.
    EXPECT_EQ(tree.size(), 63u);
    std::set<int> reached{0};
    for (auto [a, b] : tree) {
        EXPECT_TRUE(reached.count(a)); // drawn from the tree outward
        EXPECT_LT(b, 64);
        reached.insert(b);
    }
    EXPECT_EQ(reached.size(), 64u);
}

TEST(ModelCurves, ZeroLengthConnectionDrawsNothing)
{
    Uniforms u;
    u.arrowEnabled = 1;
    u.dashEnabled = 1;
    // When both ends and the point coincide, coverage is 0 even with arrows and dashes enabled.
    EXPECT_EQ(connectionCoverage({50, 50}, {50, 50}, {50, 50}, u), 0.0);
}

} // namespace

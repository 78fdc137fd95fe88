// Connection curves, dashes, arrow heads and topologies on the GPU against
// the model, and culling of far connections against the unculled program.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Coverage comes from a float cubic solve on the GPU; 3e-3 allows for it.
constexpr double kCoverageTolerance = 3e-3;

// Renders the shipped program without a digit atlas, builds the model scene from the same inputs
// and compares every pixel within kCoverageTolerance, except those onDashEnd flags, where rounding
// may send a pixel to a dash or a gap; when out is given, the GPU image is copied there for the
// caller's own checks.
Mismatch compareLines(const Frame& f, const Uniforms& u, const Boxes& boxes, Image* out = nullptr)
{
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    if (out)
        *out = gpu;
    Scene s = makeScene(f, u, boxes, std::nullopt);
    return compareWithModel(gpu, s, kCoverageTolerance, [&](int x, int y) { return !onDashEnd(s, {x + 0.5, y + 0.5}); });
}

// Shared 400 by 300 frame, built on first call and kept as a function-local static.
const Frame& frame400x300()
{
    static const Frame f = solidFrame(400, 300, {1, 0, 0, 0});
    return f;
}

// Boxes centred on (100.5, 100.5) and (300.5, 100.5): the curve's figures
// shifted by half a pixel so that they land on pixel centres.
Boxes pairOfBoxes(bool reversed = false)
{
    Vec4f a = boxAround(100.5, 100.5, 10, 400, 300), b = boxAround(300.5, 100.5, 10, 400, 300);
    // Reversing the order swaps the connection's start and end, which moves the bow to the other
    // side of the chord, as the reversed curve case shows by passing through row 50 instead of
    // 150.
    return reversed ? Boxes{b, a} : Boxes{a, b};
}

// One curve row. The chord runs 200 pixels along row 100, and in these cases the middle sits
// curvature times 100 rows off it: 0.5 gives row 150, -0.5 row 50, 1 row 200.
struct CurveCase {
    float curvature;
    bool reversed;
    int middleRow; // row through which the curve passes at x = 200.5
};

class CurveTable : public testing::TestWithParam<CurveCase> {};

TEST_P(CurveTable, StrokeMatchesModelAndPassesThroughTheMiddle)
{
    Uniforms u = linesOnly();
    u.curvature = GetParam().curvature;
    Image gpu;
    Mismatch m = compareLines(frame400x300(), u, pairOfBoxes(GetParam().reversed), &gpu);
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
    EXPECT_GT(pixel(gpu, 400, 200, GetParam().middleRow)[3], 0.99f);
    // The row mirrored across the chord must be empty, since the stroke passes there only when
    // curvature is 0 and the mirror is row 100 itself; for curvature 0.5 the mirror is row 50.
    EXPECT_EQ(pixel(gpu, 400, 200, 100 + (100 - GetParam().middleRow))[3], GetParam().curvature == 0 ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Curvatures, CurveTable,
                         testing::Values(CurveCase{0.5f, false, 150}, CurveCase{-0.5f, false, 50},
                                         CurveCase{0.0f, false, 100}, CurveCase{0.5f, true, 50},
                                         CurveCase{1.0f, false, 200}),
                         [](const testing::TestParamInfo<CurveCase>& info) {
                             return "Curvature" + NumberName(info.param.curvature) + (info.param.reversed ? "_Reversed" : "");
                         });

TEST(Curves, StrokeProfileAtThinAndThickLines)
{
    // Each thickness renders and compares the default curve; the failure message names the
    // thickness, since all four share one test.
    for (float thickness : {0.1f, 0.5f, 3.0f, 10.0f}) {
        Uniforms u = linesOnly();
        u.lineThickness = thickness;
        Mismatch m = compareLines(frame400x300(), u, pairOfBoxes());
        EXPECT_EQ(m.count, 0) << thickness << ": " << m.first << " worst " << m.worst;
    }
}

struct DashCase {
    float dash;
    float gap;
    float curvature;
};

class DashTable : public testing::TestWithParam<DashCase> {};

TEST_P(DashTable, MatchesModel)
{
    Uniforms u = linesOnly();
    u.dashEnabled = 1;
    u.dashLength = GetParam().dash;
    u.gapLength = GetParam().gap;
    u.curvature = GetParam().curvature;
    u.lineThickness = 2;
    Mismatch m = compareLines(frame400x300(), u, pairOfBoxes());
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
}

// Cases cover equal dash and gap on a curve and on a straight chord, short dashes with long gaps
// on a curve bowing the other way, and long dashes split by one-pixel gaps.
INSTANTIATE_TEST_SUITE_P(Patterns, DashTable,
                         testing::Values(DashCase{10, 10, 0.5f}, DashCase{10, 10, 0}, DashCase{3, 7, -1},
                                         DashCase{50, 1, 0.25f}),
                         [](const testing::TestParamInfo<DashCase>& info) {
                             return "Dash" + NumberName(info.param.dash) + "_Gap" + NumberName(info.param.gap) +
                                    "_Curvature" + NumberName(info.param.curvature);
                         });

TEST(Dashes, TenAndTenCountFromTheEnd)
{
    Uniforms u = linesOnly();
    u.dashEnabled = 1;
    u.curvature = 0;
    Image gpu = shippedOverlay().render(frame400x300(), u, pairOfBoxes(), std::nullopt);
    // Along the chord row the distance from the end point (300.5) is 300.5 - x - 0.5.
    for (int x = 262; x < 300; ++x) {
        // Dash and gap are each 10 long counted from the end: e from 0 to 9 lies in a dash and 10
        // to 19 in a gap, so x = 291 (e = 9) is lit and x = 290 (e = 10) is not.
        int e = 300 - x;
        EXPECT_EQ(pixel(gpu, 400, x, 100)[3] > 0.5f, (e / 10) % 2 == 0) << x;
    }
}

TEST(Arrows, TipAndBarbsOfAFilledHead)
{
    Uniforms u = linesOnly();
    u.arrowEnabled = 1;
    u.arrowFilled = 1;
    // A 0.1-pixel stroke leaves the filled head as nearly all the coverage near the tip, so the
    // spot checks below test the head's own shape.
    u.lineThickness = 0.1f;
    Image gpu;
    Mismatch m = compareLines(frame400x300(), u, pairOfBoxes(), &gpu);
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
    // Tip (200.5, 150.5), barbs (185.5, 143) and (185.5, 158).
    EXPECT_EQ(pixel(gpu, 400, 192, 150)[3], 1.0f);
    EXPECT_EQ(pixel(gpu, 400, 186, 144)[3], 1.0f);
    EXPECT_EQ(pixel(gpu, 400, 186, 156)[3], 1.0f);
    EXPECT_NEAR(pixel(gpu, 400, 184, 150)[3], 0.5f, 1e-3); // 1 px behind the base
    EXPECT_EQ(pixel(gpu, 400, 183, 150)[3], 0.0f);
}

TEST(Arrows, OutlineHeadsMatchModel)
{
    // Four angles by three positions make twelve renders; the failure message names the pair,
    // since they share one test.
    for (float angle : {0.1f, 0.5f, 1.0f, 1.5f})
        for (float position : {0.0f, 0.3f, 1.0f}) {
            Uniforms u = linesOnly();
            u.arrowEnabled = 1;
            u.arrowAngle = angle;
            u.arrowPosition = position;
            u.arrowSize = 25;
            u.lineThickness = 1.5f;
            Mismatch m = compareLines(frame400x300(), u, pairOfBoxes());
            EXPECT_EQ(m.count, 0) << angle << " " << position << ": " << m.first << " worst " << m.worst;
        }
}

TEST(Arrows, HeadInAGapIsStillDrawn)
{
    Uniforms u = linesOnly();
    u.dashEnabled = 1;
    u.arrowEnabled = 1;
    u.arrowFilled = 1;
    Scene s = makeScene(frame400x300(), u, pairOfBoxes(), std::nullopt);
    Curve c = connectionCurve(s.links[0].first, s.links[0].second, u.curvature);
    // Pick a gap length that puts the tip into a gap.
    V2 tip = arrowHead(c, u).tip;
    double fromEnd = distanceFromEnd(c, tip);
    u.dashLength = 5;
    // Dash 5 then a gap of round(fromEnd) - 1 puts the gap over distances 5 to round(fromEnd) + 4,
    // so the tip, within half a pixel of round(fromEnd), lies 3.5 or more from the gap's far end.
    u.gapLength = float(std::round(fromEnd)) - 5 + 4; // dash 0-4 then a gap past the tip
    // Guards the arithmetic above: were the tip in a dash, the drawing check below would prove
    // nothing.
    ASSERT_FALSE(inDash(fromEnd, u.dashLength, u.gapLength));
    Image gpu;
    Mismatch m = compareLines(frame400x300(), u, pairOfBoxes(), &gpu);
    EXPECT_EQ(m.count, 0) << m.first;
    // Pixel (200, 150) holds the tip, so full alpha there shows the head drawn through the gap.
    EXPECT_EQ(pixel(gpu, 400, 200, 150)[3], 1.0f);
}

// Box centres on a frame, as boxes 8 pixels wide.
Boxes boxesAt(const std::vector<V2>& centres, int w, int h)
{
    Boxes b;
    for (V2 c : centres)
        b.push_back(boxAround(c.x, c.y, 4, w, h));
    return b;
}

// One topology row: type goes to connectionType, and boxes keeps that many of the seven centres,
// from 1, which leaves nothing to connect, to all 7; types 4 and -1 are values beyond those the
// other tests use.
struct TopologyCase {
    int type;
    int boxes;
};

class TopologyTable : public testing::TestWithParam<TopologyCase> {};

TEST_P(TopologyTable, MatchesModel)
{
    const int w = 120, h = 100;
    // Centres mix pixel centres, whole pixels and (100.25, 85.75), off both, so strokes fall at
    // varied sub-pixel phases.
    std::vector<V2> centres{{20.5, 20.5}, {95, 25}, {60, 80}, {25, 70}, {100.25, 85.75}, {55, 45}, {80, 55}};
    centres.resize(GetParam().boxes);
    Uniforms u = linesOnly();
    u.connectionType = GetParam().type;
    u.arrowEnabled = 1;
    u.arrowSize = 8;
    u.dashEnabled = 1;
    u.dashLength = 6;
    u.gapLength = 4;
    u.lineColor = {0.2f, 0.9f, 0.4f, 0.7f};
    Frame f = solidFrame(w, h, {1, 0.1f, 0.1f, 0.1f});
    Mismatch m = compareLines(f, u, boxesAt(centres, w, h));
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
}

INSTANTIATE_TEST_SUITE_P(TypesAndCounts, TopologyTable,
                         testing::Values(TopologyCase{0, 1}, TopologyCase{0, 2}, TopologyCase{0, 3},
                                         TopologyCase{0, 7}, TopologyCase{1, 2}, TopologyCase{1, 7},
                                         TopologyCase{2, 2}, TopologyCase{2, 7}, TopologyCase{3, 2},
                                         TopologyCase{3, 7}, TopologyCase{4, 7}, TopologyCase{-1, 7}),
                         [](const testing::TestParamInfo<TopologyCase>& info) {
                             return ConnectionTypeName(info.param.type) + "_" + std::to_string(info.param.boxes) + "Boxes";
                         });

TEST(Topologies, MstSquareTiePicksLowestIndices)
{
    const int w = 80, h = 80;
    Uniforms u = linesOnly();
    u.connectionType = 3;
    // The four centres form a 40-pixel square: all four sides tie at 40 and both diagonals are
    // longer, so which three sides the tree keeps rests on how ties are broken.
    Boxes boxes = boxesAt({{20.5, 20.5}, {60.5, 20.5}, {20.5, 60.5}, {60.5, 60.5}}, w, h);
    Image gpu;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    Mismatch m = compareWithModel(gpu, makeScene(f, u, boxes, std::nullopt), kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first;
    // Edges (0,1), (0,2), (1,3) bow to the right of travel; (2,3) is absent.
    EXPECT_GT(pixel(gpu, w, 40, 30)[3], 0.9f);  // 0 -> 1 bows down
    EXPECT_GT(pixel(gpu, w, 10, 40)[3], 0.9f);  // 0 -> 2 bows left
    EXPECT_GT(pixel(gpu, w, 50, 40)[3], 0.9f);  // 1 -> 3 bows left
    EXPECT_EQ(pixel(gpu, w, 40, 60)[3], 0.0f);  // no 2 -> 3 edge
    EXPECT_EQ(pixel(gpu, w, 40, 70)[3], 0.0f);
}

TEST(Topologies, MstOf100BoxesConnectsTheFirst64)
{
    const int w = 96, h = 96;
    // Scattered centres: no two candidate distances tie, so float and double agree on the tree.
    std::vector<V2> centres;
    // A linear congruential sequence from a fixed seed gives the same scattered centres every run;
    // unsigned arithmetic wraps by definition, and (seed >> 8) % 9000 / 100 plus 3 puts each
    // coordinate in 3 to 92.99 on the 96-pixel frame.
    unsigned seed = 7;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 1103515245u + 12345u;
        double x = 3 + double((seed >> 8) % 9000) / 100.0;
        seed = seed * 1103515245u + 12345u;
        centres.push_back({x, 3 + double((seed >> 8) % 9000) / 100.0});
    }
    Uniforms u = linesOnly();
    u.connectionType = 3;
    u.curvature = 0.2f;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Boxes boxes = boxesAt(centres, w, h);
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    Scene s = makeScene(f, u, boxes, std::nullopt);
    // Only 64 boxes are read, and a spanning tree over 64 points has 63 edges.
    EXPECT_EQ(s.links.size(), 63u);
    Mismatch m = compareWithModel(gpu, s, kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first;
    // The boxes from 64 on change nothing.
    Image first64 = shippedOverlay().render(f, u, {boxes.begin(), boxes.begin() + 64}, std::nullopt);
    EXPECT_EQ(gpu, first64);
}

TEST(Topologies, SequentialOf512BoxesClosesTheLoop)
{
    const int w = 64, h = 64;
    std::vector<V2> centres;
    for (int i = 0; i < 512; ++i) // a snake through the frame
        centres.push_back({2.5 + (i / 16 % 2 ? 15 - i % 16 : i % 16) * 3.9, 2.5 + (i / 16) * 1.87});
    Uniforms u = linesOnly();
    u.curvature = 0;
    u.lineThickness = 0.5f;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Boxes boxes = boxesAt(centres, w, h);
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    Scene s = makeScene(f, u, boxes, std::nullopt);
    // 512 links: 511 along the snake plus the one closing from box 511 back to box 0.
    ASSERT_EQ(s.links.size(), 512u);
    // Only pixels with (x + y) % 3 == 0, a third of the frame, are compared.
    Mismatch m = compareWithModel(gpu, s, kCoverageTolerance, [](int x, int y) { return (x + y) % 3 == 0; });
    EXPECT_EQ(m.count, 0) << m.first;
}

// Software rasterisers may cap the loop iterations of one pixel; Full over
// 400 boxes still reaches the last pair, (398, 399).
TEST(Topologies, FullOf400BoxesReachesTheLastPair)
{
    const int w = 32, h = 32;
    std::vector<V2> centres(398, V2{5.5, 5.5}); // coincident: those pairs draw nothing
    centres.push_back({25.5, 8.5});
    centres.push_back({10.5, 26.5});
    Uniforms u = linesOnly();
    // Full connects every pair; besides the last pair (398, 399), each of those two boxes also
    // links to the 398 coincident centres, so the frame still holds real strokes.
    u.connectionType = 2;
    u.arrowEnabled = 1;
    u.arrowSize = 6;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Boxes boxes = boxesAt(centres, w, h);
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    Mismatch m = compareWithModel(gpu, makeScene(f, u, boxes, std::nullopt), kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first;
    // The middle of the arc from box 398 to box 399, the last pair visited.
    V2 middle = curvePoint(connectionCurve(centres[398], centres[399], u.curvature), 0.5);
    // int() truncates the point to the pixel containing it; more than half alpha there shows the
    // last pair was drawn.
    EXPECT_GT(pixel(gpu, w, int(middle.x), int(middle.y))[3], 0.5f);
}

// Many dashed connections near every pixel: the layers drawn after the lines
// (markers) must still come out, also on rasterisers that cap loop iterations.
TEST(Topologies, DenseDashedFullKeepsTheLayersAbove)
{
    const int w = 40, h = 40;
    std::vector<V2> centres;
    unsigned seed = 12345;
    // Each call steps the same linear congruential sequence and returns a value in [0, 1) in steps
    // of 1e-4; the fixed seed keeps the scene the same every run.
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000.0;
    };
    for (int i = 0; i < 64; ++i)
        centres.push_back({next() * w, next() * h});
    Uniforms u = linesOnly();
    // Full over 64 boxes gives 64 × 63 / 2 = 2016 dashed connections with heads.
    u.connectionType = 2;
    u.dashEnabled = 1;
    u.dashLength = 4;
    u.gapLength = 3;
    u.arrowEnabled = 1;
    u.arrowSize = 9;
    u.arrowAngle = 1.2f;
    u.lineThickness = 1.3f;
    u.markerEnabled = 1;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Mismatch m = compareLines(f, u, boxesAt(centres, w, h));
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST(Topologies, CrossingTakesTheLargerCoverage)
{
    const int w = 80, h = 80;
    Uniforms u = linesOnly();
    u.connectionType = 2;
    u.curvature = 0;
    u.lineThickness = 3;
    u.lineColor = {1, 1, 1, 0.5f};
    // Boxes 0 and 1 and boxes 2 and 3 are the two diagonals, crossing at (40.5, 40.5), the centre
    // of pixel (40, 40); Full also links the four sides.
    Boxes boxes = boxesAt({{10.5, 10.5}, {70.5, 70.5}, {70.5, 10.5}, {10.5, 70.5}}, w, h);
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    // Both strokes fully cover the crossing pixel; laying one over the other would give 1 - 0.5 ×
    // 0.5 = 0.75, while taking the larger coverage keeps the colour's 0.5.
    EXPECT_NEAR(pixel(gpu, w, 40, 40)[3], 0.5f, 1e-6);
    Mismatch m = compareWithModel(gpu, makeScene(f, u, boxes, std::nullopt), kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first;
}

TEST(Topologies, ZeroLengthConnectionDrawsNothingAndNoNaN)
{
    const int w = 64, h = 64;
    Uniforms u = linesOnly();
    u.alphaLayerMode = 0;
    u.arrowEnabled = 1;
    u.dashEnabled = 1;
    u.markerEnabled = 0;
    Frame f = solidFrame(w, h, {1, 0.3f, 0.3f, 0.3f});
    // Every connection type 0 to 3, filled and outline heads, straight and curved, each on two
    // boxes sharing a centre, with dashes and heads on.
    for (int type = 0; type < 4; ++type)
        for (int filled = 0; filled < 2; ++filled)
            for (float k : {0.0f, 0.5f}) {
                u.connectionType = type;
                u.arrowFilled = filled;
                u.curvature = k;
                Boxes same = boxesAt({{30.5, 30.5}, {30.5, 30.5}}, w, h);
                Image gpu = shippedOverlay().render(f, u, same, std::nullopt);
                for (const auto& p : gpu)
                    for (float c : p)
                        ASSERT_TRUE(std::isfinite(c));
                // Every pixel must be the same colour the plain frame gives, so the coincident
                // pair contributed nothing.
                for (const auto& p : gpu)
                    ASSERT_EQ(p, (Vec4f{0.3f, 0.3f, 0.3f, 1}));
                // Beside a real connection the coincident pair changes nothing.
                Boxes mixed = boxesAt({{30.5, 30.5}, {30.5, 30.5}, {50.5, 40.5}}, w, h);
                // The third box gives real connections for every type, which must still match the
                // model with the zero-length pair beside them.
                Mismatch m = compareLines(f, u, mixed);
                EXPECT_EQ(m.count, 0) << type << filled << k << ": " << m.first;
            }
}

// One culling row: connection type, how many random boxes, frame size, curvature, and whether
// heads are filled; the seed is fixed, so each row is the same scene every run.
struct CullCase {
    int type;
    int boxes;
    int width, height;
    float curvature;
    int filled;
};

class CullTable : public testing::TestWithParam<CullCase> {};

// Culling skips connections that cannot reach the pixel: every pixel must
// come out exactly as without it.
TEST_P(CullTable, ChangesNoPixel)
{
    const CullCase c = GetParam();
    std::vector<V2> centres;
    unsigned seed = 12345;
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000.0;
    };
    for (int i = 0; i < c.boxes; ++i)
        centres.push_back({next() * c.width, next() * c.height});
    // Dashes, heads, labels, markers and boxes are all on, so the culled program must agree with
    // the unculled one with every layer present.
    Uniforms u = linesOnly();
    u.alphaLayerMode = 0;
    u.connectionType = c.type;
    u.curvature = c.curvature;
    u.dashEnabled = 1;
    u.dashLength = 4;
    u.gapLength = 3;
    u.arrowEnabled = 1;
    u.arrowFilled = c.filled;
    u.arrowSize = 9;
    u.arrowAngle = 1.2f;
    u.lineThickness = 1.3f;
    u.textEnabled = 1;
    u.textScale = 2;
    u.markerEnabled = 1;
    u.boxEnabled = 1;
    Frame f = solidFrame(c.width, c.height, {1, 0.4f, 0.5f, 0.6f});
    Boxes boxes = boxesAt(centres, c.width, c.height);
    // Thirteen values, one for each glyph index 0 to 12 as GlyphBox numbers them, in place of a
    // decoded atlas image.
    AtlasCells atlas = std::array<float, 13>{0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f,
                                             0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f};
    Image culled = shippedOverlay().render(f, u, boxes, atlas);
    Image unculled = unculledOverlay().render(f, u, boxes, atlas);
    int lit = 0;
    for (size_t i = 0; i < culled.size(); ++i) {
        // Exact equality, not a tolerance: culling may only skip work. The flat index gives x as i
        // % width and y as i / width.
        ASSERT_EQ(culled[i], unculled[i]) << "pixel " << i % c.width << ", " << i / c.width;
        // Counts pixels unlike the value a bare frame pixel gives here, so the test also fails if
        // nothing at all was drawn and equality held trivially.
        lit += culled[i] != Vec4f{0.4f * 0.5f, 0.5f, 0.6f, 1} ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
}

// Rows vary type, box count, frame size, curvature sign and size, and filled against outline
// heads, each named from all six fields.
INSTANTIATE_TEST_SUITE_P(ManyBoxes, CullTable,
                         testing::Values(CullCase{2, 64, 40, 40, 0.5f, 0}, CullCase{2, 64, 40, 40, -1.0f, 1},
                                         CullCase{0, 40, 160, 120, 0.5f, 0}, CullCase{0, 40, 160, 120, 0, 1},
                                         CullCase{1, 30, 160, 120, 1.0f, 1}, CullCase{3, 80, 128, 96, 0.3f, 0}),
                         [](const testing::TestParamInfo<CullCase>& info) {
                             const CullCase& c = info.param;
                             return ConnectionTypeName(c.type) + "_" + std::to_string(c.boxes) + "Boxes_" +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) + "_Curvature" +
                                    NumberName(c.curvature) + (c.filled ? "_Filled" : "_Outline");
                         });

} // namespace

// Connections whose control point lies a sliver off the chord (tiny
// Curvatures, as keyframes and expressions reach them, and Curvature 0): the
// stroke stays whole and comes out as the model draws it.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace overlay_model;
using namespace corvane_test;

namespace {

constexpr int kWidth = 400, kHeight = 300;
// Coverage comes from a float distance on the GPU; 3e-3 allows for it.
constexpr double kCoverageTolerance = 3e-3;

struct Chord {
    const char* name;
    V2 from, to;
};

// A 200 px chord along a row, so that its pixels are easy to name, and a
// slanted one of 350 px.
const Chord kAlongARow{"AlongARow", {100.5, 100.5}, {300.5, 100.5}};
const Chord kSlanted{"Slanted", {60.5, 40.5}, {340.5, 250.5}};

struct TinyCase {
    Chord chord;
    float curvature;
};

class TinyCurvature : public testing::TestWithParam<TinyCase> {};

TEST_P(TinyCurvature, StrokeIsWholeAndAsTheModelDrawsIt)
{
    const TinyCase c = GetParam();
    Uniforms u = linesOnly();
    u.curvature = c.curvature;
    const Frame f = solidFrame(kWidth, kHeight, {1, 0, 0, 0});
    const Boxes boxes{boxAround(c.chord.from.x, c.chord.from.y, 10, kWidth, kHeight),
                      boxAround(c.chord.to.x, c.chord.to.y, 10, kWidth, kHeight)};
    const Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);

    Mismatch m = compareWithModel(gpu, makeScene(f, u, boxes, std::nullopt), kCoverageTolerance);
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;

    // Every pixel whose centre lies on the chord, between the end pixels, is
    // fully covered: the curve strays less than a quarter pixel from it.
    const V2 d = c.chord.to - c.chord.from;
    const double length = std::sqrt(dot(d, d));
    int onChord = 0, drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const V2 q = V2{x + 0.5, y + 0.5} - c.chord.from;
            const double along = dot(q, d) / length, across = (q.x * d.y - q.y * d.x) / length;
            if (std::abs(across) > 0.25 || along < 0.5 || along > length - 0.5)
                continue;
            ++onChord;
            drawn += pixel(gpu, kWidth, x, y)[3] > 0.99f ? 1 : 0;
        }
    EXPECT_GT(onChord, 150);
    EXPECT_EQ(drawn, onChord);
}

std::vector<TinyCase> tinyCases()
{
    std::vector<TinyCase> cases;
    for (float k : {1e-3f, 1e-4f, 1e-5f, 1e-6f, 1e-7f, 0.0f, -1e-4f, -1e-5f, -1e-7f})
        cases.push_back({kAlongARow, k});
    for (float k : {1e-4f, 1e-6f, 0.0f, -1e-5f})
        cases.push_back({kSlanted, k});
    return cases;
}

std::string tinyCaseName(const testing::TestParamInfo<TinyCase>& info)
{
    return std::string(info.param.chord.name) + "_Curvature" + NumberName(info.param.curvature);
}

INSTANTIATE_TEST_SUITE_P(DownToZero, TinyCurvature, testing::ValuesIn(tinyCases()), tinyCaseName);

// Either side of where the distance changes method (a control point 1/32 of
// the chord off it, Curvature 0.03125) the stroke is the model's, dashes and
// arrow head included.
class SmallCurvature : public testing::TestWithParam<TinyCase> {};

TEST_P(SmallCurvature, StrokeIsAsTheModelDrawsIt)
{
    const TinyCase c = GetParam();
    Uniforms u = linesOnly();
    u.lineThickness = 1.5f;
    u.dashEnabled = 1;
    u.arrowEnabled = 1;
    u.curvature = c.curvature;
    const Frame f = solidFrame(kWidth, kHeight, {1, 0, 0, 0});
    const Boxes boxes{boxAround(c.chord.from.x, c.chord.from.y, 10, kWidth, kHeight),
                      boxAround(c.chord.to.x, c.chord.to.y, 10, kWidth, kHeight)};
    const Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    const Scene scene = makeScene(f, u, boxes, std::nullopt);
    Mismatch m = compareWithModel(gpu, scene, kCoverageTolerance,
                                  [&](int x, int y) { return !onDashEnd(scene, {x + 0.5, y + 0.5}); });
    EXPECT_EQ(m.count, 0) << m.first << " worst " << m.worst;
}

std::vector<TinyCase> smallCases()
{
    std::vector<TinyCase> cases;
    for (float k : {0.005f, 0.02f, 0.031f, 0.032f, -0.031f, 0.05f})
        cases.push_back({kAlongARow, k});
    for (float k : {0.01f, 0.031f, -0.032f})
        cases.push_back({kSlanted, k});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AroundTheSwitch, SmallCurvature, testing::ValuesIn(smallCases()), tinyCaseName);

} // namespace

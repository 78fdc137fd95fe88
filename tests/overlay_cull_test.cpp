// Culling across every topology, curvature and arrow style: the shipped
// program against the same program with culling switched off.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

using namespace overlay_model;
using namespace corvane_test;

namespace {

struct SweepCase {
    int type;
    float curvature;
    int filled;
    int dashes;
    int markerType;
    float markerSize = 7;
    float markerThickness = 1.5f;
    float textScale = 2;
};

// Frames small enough that the unculled Full program stays quick.
int sweepWidth(int type) { return type == 2 ? 64 : 160; }
int sweepHeight(int type) { return type == 2 ? 48 : 120; }

class CullSweep : public testing::TestWithParam<SweepCase> {};

// 64 boxes spread at random, some nearly touching, some past the frame's
// edge: every pixel must come out exactly as without culling.
TEST_P(CullSweep, ChangesNoPixel)
{
    const SweepCase c = GetParam();
    const int w = sweepWidth(c.type);
    const int h = sweepHeight(c.type);
    unsigned seed = 777u + unsigned(c.type);
    auto next = [&]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000.0;
    };
    Boxes boxes;
    for (int i = 0; i < 64; ++i)
        boxes.push_back(boxAround(next() * (w + 20) - 10, next() * (h + 20) - 10, 1 + 6 * next(), w, h));

    Uniforms u;
    u.linesEnabled = 1;
    u.connectionType = c.type;
    u.curvature = c.curvature;
    u.lineThickness = 1.3f;
    u.dashEnabled = c.dashes;
    u.dashLength = 4;
    u.gapLength = 3;
    u.arrowEnabled = 1;
    u.arrowFilled = c.filled;
    u.arrowSize = 9;
    u.arrowAngle = 1.2f;
    u.arrowPosition = c.filled ? 0.8f : 0.3f;
    u.markerEnabled = 1;
    u.markerType = c.markerType;
    u.markerSize = c.markerSize;
    u.markerLineThickness = c.markerThickness;
    u.textEnabled = 1;
    u.textScale = c.textScale;
    u.boxEnabled = 1;
    const Frame f = solidFrame(w, h, {1, 0.4f, 0.5f, 0.6f});
    const AtlasCells atlas = std::array<float, 13>{0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f,
                                                   0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f};
    const Image culled = shippedOverlay().render(f, u, boxes, atlas);
    const Image unculled = unculledOverlay().render(f, u, boxes, atlas);
    ASSERT_EQ(culled.size(), unculled.size());
    for (size_t i = 0; i < culled.size(); ++i)
        ASSERT_EQ(culled[i], unculled[i]) << "pixel " << i % w << ", " << i / w;
}

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    const float curvatures[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    int k = 0;
    for (int type = 0; type < 4; ++type)
        for (float curvature : curvatures) {
            cases.push_back({type, curvature, k % 2, (k / 2) % 2, k % 3});
            ++k;
        }
    // The extremes of the marker and text sliders: bars far thicker than the
    // marker is long, the largest markers, and the largest glyphs.
    for (int marker : {1, 2}) {
        cases.push_back({0, 0.5f, 0, 0, marker, 0.1f, 5});
        cases.push_back({1, -0.5f, 1, 1, marker, 2, 5});
        cases.push_back({3, 0.5f, 1, 0, marker, 40, 5});
    }
    cases.push_back({0, 0.5f, 0, 1, 0, 40, 5});
    cases.push_back({0, -1.0f, 1, 1, 0, 0.1f, 0.5f});
    cases.push_back({2, 0.5f, 0, 0, 1, 3, 4, 50});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTopology, CullSweep, testing::ValuesIn(sweepCases()),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                             const SweepCase& c = info.param;
                             return ConnectionTypeName(c.type) + "_Curvature" + NumberName(c.curvature) +
                                    (c.filled ? "_Filled" : "_Outline") + (c.dashes ? "_Dashed" : "_Solid") + "_" +
                                    MarkerTypeName(c.markerType) + NumberName(c.markerSize) + "x" +
                                    NumberName(c.markerThickness) + "_FontScale" + NumberName(c.textScale);
                         });

} // namespace

// Detection on hand-made masks with known boxes.
#include "Detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using corvane::BoundingBox;
using corvane::FloodFillRegions;
using Box = std::array<float, 4>;

// Pixel rectangle with its top-left corner at x, y; fill covers columns x to x+w-1 and rows y to
// y+h-1.
struct Rect {
    int x, y, w, h;
};

// Row-major float mask: the sample for pixel (x, y) sits at index y*width + x, and detect hands
// this buffer to FloodFillRegions unchanged.
struct Mask {
    int width, height;
    std::vector<float> samples;

    // The sample count is computed in std::size_t, so width*height is not multiplied as int.
    Mask(int w, int h, float fill = 0.0f) : width(w), height(h), samples(std::size_t(w) * h, fill) {}
    // There is no bounds check, so callers must keep x in [0, width) and y in [0, height).
    void set(int x, int y, float value = 1.0f) { samples[std::size_t(y) * width + x] = value; }
    void fill(const Rect &r, float value = 1.0f) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                set(x, y, value);
    }
    BoundingBox detect(int step) const { return FloodFillRegions(samples.data(), width, height, step); }
};

// Splits the flat coordinate list into boxes of four floats. The EXPECT reports a length that is
// not a multiple of four, and the loop condition i + 3 < size drops a trailing partial group
// instead of reading past the end.
std::vector<Box> Boxes(const BoundingBox &list) {
    EXPECT_EQ(list.coords.size() % 4, 0u);
    std::vector<Box> boxes;
    for (std::size_t i = 0; i + 3 < list.coords.size(); i += 4)
        boxes.push_back({list.coords[i], list.coords[i + 1], list.coords[i + 2], list.coords[i + 3]});
    return boxes;
}

// ASSERT_EQ returns from this helper on a count mismatch, so coordinates are compared only when
// the box counts agree, each within the given tolerance.
void ExpectBoxesNear(const std::vector<Box> &actual, const std::vector<Box> &expected, float tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[i][c], expected[i][c], tolerance) << "box " << i << " coordinate " << c;
}

// Used as a background so that every sample is NaN; the case expects no boxes, so NaN must not
// count as mask.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The background fills the whole frame, each rectangle in ones is then set to 1.0, and every step
// in steps must give exactly the expected boxes.
struct Case {
    std::string name;
    float background;
    std::vector<Rect> ones;
    std::vector<int> steps;
    // For example, a pixel at (0, 0) gives right = 0.5/1920 + 0.005 = 0.00526 and bottom =
    // 0.5/1080 + 0.005 = 0.005463. These are the same formulas the 512-region test uses.
    std::vector<Box> expected; // figures rounded to six digits
};

// 1920 x 1080 frames throughout.
const Case kCases[] = {
    {"full mask, fine steps", 1.0f, {}, {2, 4, 8}, {{0, 0, 1, 1}}},
    {"full mask, step 16", 1.0f, {}, {16}, {{0, 0, 1, 0.998056f}}},
    {"full mask, step 32", 1.0f, {}, {32}, {{0, 0, 0.996927f, 0.998056f}}},
    {"full mask, step 64", 1.0f, {}, {64}, {{0, 0, 0.988594f, 0.983241f}}},
    {"centre pixel on the grid", 0.0f, {{960, 540, 1, 1}}, {2, 4}, {{0.49526f, 0.495463f, 0.50526f, 0.505463f}}},
    {"centre pixel off the grid", 0.0f, {{960, 540, 1, 1}}, {8, 16, 32, 64}, {}},
    {"corner pixel", 0.0f, {{0, 0, 1, 1}}, {2, 8, 64}, {{0, 0, 0.00526f, 0.005463f}}},
    {"pixels one half-step apart", 0.0f, {{0, 0, 1, 1}, {4, 0, 1, 1}}, {8}, {{0, 0, 0.007344f, 0.005463f}}},
    {"blob missing every grid sample", 0.0f, {{1, 1, 3, 3}}, {8}, {}},
    {"empty mask", 0.0f, {}, {2, 64}, {}},
    {"samples of exactly 0.5", 0.5f, {}, {2, 8}, {}},
    {"NaN samples", kNaN, {}, {2, 8}, {}},
    {"samples just above 0.5", std::nextafter(0.5f, 1.0f), {}, {8}, {{0, 0, 1, 1}}},
};

// Each mask is built once per case and reused for every step; the 5e-6 tolerance absorbs rounding
// the expected figures to six digits.
TEST(FloodFillRegions, KnownMasks) {
    for (const Case &c : kCases) {
        Mask mask(1920, 1080, c.background);
        for (const Rect &r : c.ones)
            mask.fill(r);
        for (int step : c.steps) {
            SCOPED_TRACE(c.name + ", step " + std::to_string(step));
            ExpectBoxesNear(Boxes(mask.detect(step)), c.expected, 5e-6f);
        }
    }
}

TEST(FloodFillRegions, EmptyFrameSizesYieldNoBoxes) {
    const float sample = 1.0f;
    EXPECT_TRUE(FloodFillRegions(&sample, 0, 1, 2).coords.empty());
    EXPECT_TRUE(FloodFillRegions(&sample, 1, 0, 2).coords.empty());
    EXPECT_TRUE(FloodFillRegions(&sample, -5, -5, 2).coords.empty());
    EXPECT_EQ(FloodFillRegions(&sample, 1, 1, 2).boxCount(), 1u);
}

// Steps of 1, 0 and -3 must reproduce the step-2 coordinates float for float, on a mask whose
// step-2 result has three boxes.
TEST(FloodFillRegions, StepsBelowTwoActAsTwo) {
    Mask mask(64, 48);
    mask.fill({3, 3, 10, 7});
    mask.fill({30, 20, 1, 1});
    mask.fill({40, 30, 20, 18});
    const auto reference = mask.detect(2).coords;
    ASSERT_EQ(reference.size(), 4u * 3);
    for (int step : {1, 0, -3})
        EXPECT_EQ(mask.detect(step).coords, reference) << "step " << step;
}

// Region order follows each region's first grid sample: by grid row, then by
// column, wherever the rest of the region lies.
TEST(FloodFillRegions, BoxesComeInScanOrder) {
    Mask mask(1920, 1080);
    mask.fill({1600, 16, 100, 184}); // first grid row 16, far right
    mask.fill({800, 48, 100, 252});  // grid row 48, middle, reaching far down
    mask.fill({40, 48, 60, 12});     // grid row 48, left
    mask.fill({8, 400, 1900, 8});    // a wide band on a later row
    const std::vector<Box> boxes = Boxes(mask.detect(8));
    ASSERT_EQ(boxes.size(), 4u);
    // These convert normalised coordinates back to pixels so the expected values can be written as
    // pixel centres minus the margin.
    auto left = [&](std::size_t i) { return boxes[i][0] * 1920.0f; };
    auto top = [&](std::size_t i) { return boxes[i][1] * 1080.0f; };
    // The left margin is 9.6 pixels, which is 0.005 × 1920, and the top margin is 5.4, which is
    // 0.005 × 1080. The regions seeded on grid row 48 come out by column, so the one at x 40 comes
    // before the one at x 800.
    EXPECT_NEAR(left(0), 1600.5f - 9.6f, 0.01f);
    EXPECT_NEAR(left(1), 40.5f - 9.6f, 0.01f);
    EXPECT_NEAR(left(2), 800.5f - 9.6f, 0.01f);
    EXPECT_EQ(boxes[3][0], 0.0f); // 8.5 - 9.6 pixels, clamped
    EXPECT_NEAR(top(0), 16.5f - 5.4f, 0.01f);
    EXPECT_NEAR(top(3), 400.5f - 5.4f, 0.01f);
}

// There are 3 × 240 = 720 regions, but only 512 are kept: all 240 of row 0, all 240 of row 8, and
// the first 32 of row 16.
TEST(FloodFillRegions, KeepsTheFirst512RegionsInScanOrder) {
    // 240 separate pixels on each of the grid rows 0, 8 and 16, at step 8.
    Mask mask(1920, 1080);
    for (int y = 0; y <= 16; y += 8)
        for (int x = 0; x < 1920; x += 8)
            mask.set(x, y);
    const std::vector<Box> boxes = Boxes(mask.detect(8));
    ASSERT_EQ(boxes.size(), 512u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Maps box index i back to its pixel. For example, i = 500 gives x = 8 × 20 = 160 and y =
        // 16.
        const int x = 8 * int(i % 240), y = 8 * int(i / 240);
        // The right edge is clamped at 1. For the last pixel on a row, x = 1912, 1912.5/1920 +
        // 0.005 is about 1.0011, so it becomes 1. ASSERT_EQ compares floats exactly.
        const float expectedRight = std::min(1.0f, (float(x) + 0.5f) / 1920.0f + 0.005f);
        const float expectedBottom = (float(y) + 0.5f) / 1080.0f + 0.005f;
        ASSERT_EQ(boxes[i][2], expectedRight) << "box " << i;
        ASSERT_EQ(boxes[i][3], expectedBottom) << "box " << i;
    }
}

// After 512 boxes (2048 floats), further addBox calls add nothing. coords[2044] is the first
// coordinate of box 511, which was added with i = 511.
TEST(BoundingBox, AddBoxStopsAt512Boxes) {
    BoundingBox list;
    for (int i = 0; i < 600; ++i)
        list.addBox(float(i), 1.0f, 2.0f, 3.0f);
    ASSERT_EQ(list.coords.size(), 2048u);
    EXPECT_EQ(list.coords[2044], 511.0f);
    EXPECT_EQ((std::vector<float>(list.coords.begin(), list.coords.begin() + 8)),
              (std::vector<float>{0, 1, 2, 3, 1, 1, 2, 3}));
}

} // namespace

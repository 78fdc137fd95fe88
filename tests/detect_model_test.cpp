// Detection against a plain model on random masks: connected components of the
// mask pixels reachable in half-step moves (8-neighbourhood), seeded in scan
// order on the step grid, each widened by the margin and clamped.
#include "Detection.h"
#include "detection_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// The detection model's boxes, as the flat list detection returns.
std::vector<float> ModelBoxes(const std::vector<float> &samples, int width, int height, int step) {
    std::vector<float> flat;
    for (const auto &box : overlay_model::detectBoxes(samples, width, height, step))
        flat.insert(flat.end(), box.begin(), box.end());
    return flat;
}

// Rectangles of mask over a background of scattered mask pixels, with some
// samples of exactly 0.5 and NaN that must count as outside.
std::vector<float> RandomMask(std::mt19937 &random, int width, int height, double density) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<float> samples(std::size_t(width) * height);
    for (float &s : samples) {
        const double r = unit(random);
        s = r < density ? 1.0f : r < density + 0.05 ? 0.5f : r < density + 0.1 ? NAN : 0.0f;
    }
    std::uniform_int_distribution<int> count(0, 6);
    for (int n = count(random); n > 0; --n) {
        const int x0 = int(unit(random) * width), y0 = int(unit(random) * height);
        const int x1 = std::min(width, x0 + 1 + int(unit(random) * width / 3));
        const int y1 = std::min(height, y0 + 1 + int(unit(random) * height / 3));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                samples[std::size_t(y) * width + x] = 1.0f;
    }
    return samples;
}

TEST(FloodFillRegions, MatchesComponentModelOnRandomMasks) {
    std::mt19937 random(20261217);
    const int sizes[][2] = {{1, 1}, {1, 37}, {53, 1}, {64, 48}, {97, 61}, {203, 131}};
    for (const auto &size : sizes) {
        for (int step : {2, 3, 4, 5, 8, 16, 64}) {
            for (double density : {0.05, 0.3, 0.6, 0.9}) {
                const int width = size[0], height = size[1];
                const std::vector<float> mask = RandomMask(random, width, height, density);
                const std::vector<float> expected = ModelBoxes(mask, width, height, step);
                const std::vector<float> actual = corvane::FloodFillRegions(mask.data(), width, height, step).coords;
                ASSERT_EQ(actual, expected) << width << "x" << height << " step " << step << " density " << density;
            }
        }
    }
}

// Many tiny regions at step 2, beyond the 512-box limit.
TEST(FloodFillRegions, MatchesComponentModelBeyondTheBoxLimit) {
    std::mt19937 random(7);
    const int width = 320, height = 240;
    const std::vector<float> mask = RandomMask(random, width, height, 0.2);
    const std::vector<float> expected = ModelBoxes(mask, width, height, 2);
    ASSERT_EQ(expected.size(), 2048u);
    EXPECT_EQ(corvane::FloodFillRegions(mask.data(), width, height, 2).coords, expected);
}

} // namespace

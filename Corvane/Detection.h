// Region detection: the key mask's regions as boxes in normalised frame
// coordinates.
#pragma once

#include <cstddef>
#include <vector>

namespace corvane {

// The boxes of one frame, four floats a box: minimum x, minimum y, maximum x,
// maximum y, normalised to the frame, row 0 being the host's first row.
struct BoundingBox {
    static constexpr std::size_t kMaxBoxes = 512;

    std::vector<float> coords;

    // Appends the box while fewer than kMaxBoxes are stored; ignores it after.
    void addBox(float minX, float minY, float maxX, float maxY);

    std::size_t boxCount() const { return coords.size() / 4; }
};

// Finds the regions of samples (width x height floats, row-major, a sample
// above 0.5 belongs to the mask) by seeding on the grid of the sampling step
// and growing each seed breadth-first in moves of half the step. A step below
// 2 is taken as 2, since a half-step of 0 would never advance.
BoundingBox FloodFillRegions(const float *samples, int width, int height, int step);

} // namespace corvane

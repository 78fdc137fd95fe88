#include "Detection.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace corvane {

namespace {

constexpr float kBoxMargin = 0.005f;

inline bool InMask(float sample) { return sample > 0.5f; } // 0.5 and NaN are outside

inline float PixelCentre(std::int64_t pixel, int size) {
    return (static_cast<float>(pixel) + 0.5f) / static_cast<float>(size);
}

// Every pixel detection can touch has both coordinates on a lattice of
// spacing gcd(step, half): seeds are multiples of the step and every move is a
// multiple of the half-step. For the even steps in use that is the half-step,
// so flags and queue cover (width / half) x (height / half) points instead of
// every pixel. Lattice point (lx, ly) is pixel (lx * spacing, ly * spacing).
template <typename Index>
void FillOnLattice(const float *samples, int width, int height, int step, int half,
                   int spacing, BoundingBox &boxes) {
    const std::int64_t latticeW = (static_cast<std::int64_t>(width) + spacing - 1) / spacing;
    const std::int64_t latticeH = (static_cast<std::int64_t>(height) + spacing - 1) / spacing;
    const std::int64_t move = half / spacing; // half-step in lattice units
    const std::int64_t seedStride = step / spacing;

    auto sampleAt = [&](std::int64_t lx, std::int64_t ly) {
        return samples[static_cast<std::size_t>(ly * spacing) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(lx * spacing)];
    };

    std::vector<unsigned char> visited(static_cast<std::size_t>(latticeW * latticeH), 0);
    // One region's points in the order they were queued; the read position
    // makes it a first-in, first-out queue. Reused from region to region.
    std::vector<Index> queue;

    for (std::int64_t seedY = 0; seedY < latticeH; seedY += seedStride) {
        for (std::int64_t seedX = 0; seedX < latticeW; seedX += seedStride) {
            const Index seed = static_cast<Index>(seedY * latticeW + seedX);
            if (visited[seed] || !InMask(sampleAt(seedX, seedY)))
                continue;

            // Extents are kept as lattice coordinates: u grows with the column
            // in float arithmetic too, so the extreme columns give the extreme u.
            std::int64_t minX = seedX, maxX = seedX, minY = seedY, maxY = seedY;
            queue.clear();
            queue.push_back(seed);
            visited[seed] = 1;
            for (std::size_t head = 0; head < queue.size(); ++head) {
                const std::int64_t px = static_cast<std::int64_t>(queue[head] % latticeW);
                const std::int64_t py = static_cast<std::int64_t>(queue[head] / latticeW);
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
                for (int oy = -1; oy <= 1; ++oy) {
                    const std::int64_t ny = py + oy * move;
                    if (ny < 0 || ny >= latticeH)
                        continue;
                    for (int ox = -1; ox <= 1; ++ox) {
                        const std::int64_t nx = px + ox * move;
                        if (nx < 0 || nx >= latticeW)
                            continue;
                        const std::size_t n = static_cast<std::size_t>(ny * latticeW + nx);
                        if (visited[n] || !InMask(sampleAt(nx, ny)))
                            continue;
                        visited[n] = 1;
                        queue.push_back(static_cast<Index>(n));
                    }
                }
            }

            boxes.addBox(std::max(0.0f, PixelCentre(minX * spacing, width) - kBoxMargin),
                         std::max(0.0f, PixelCentre(minY * spacing, height) - kBoxMargin),
                         std::min(1.0f, PixelCentre(maxX * spacing, width) + kBoxMargin),
                         std::min(1.0f, PixelCentre(maxY * spacing, height) + kBoxMargin));
        }
    }
}

} // namespace

void BoundingBox::addBox(float minX, float minY, float maxX, float maxY) {
    if (boxCount() >= kMaxBoxes)
        return;
    coords.insert(coords.end(), {minX, minY, maxX, maxY});
}

BoundingBox FloodFillRegions(const float *samples, int width, int height, int step) {
    BoundingBox boxes;
    if (width < 1 || height < 1 || samples == nullptr)
        return boxes;
    step = std::max(step, 2);
    const int half = step / 2;
    const int spacing = std::gcd(step, half);
    const std::uint64_t latticePoints =
        ((static_cast<std::uint64_t>(width) + spacing - 1) / spacing) *
        ((static_cast<std::uint64_t>(height) + spacing - 1) / spacing);
    if (latticePoints <= std::numeric_limits<std::uint32_t>::max())
        FillOnLattice<std::uint32_t>(samples, width, height, step, half, spacing, boxes);
    else
        FillOnLattice<std::uint64_t>(samples, width, height, step, half, spacing, boxes);
    return boxes;
}

} // namespace corvane

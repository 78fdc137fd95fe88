#include "Detection.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <numeric>

namespace corvane {

namespace {

constexpr float kBoxMargin = 0.005f;

inline bool InMask(float sample) { return sample > 0.5f; } // 0.5 and NaN are outside

inline float PixelCentre(std::int64_t pixel, int size) {
    return (static_cast<float>(pixel) + 0.5f) / static_cast<float>(size);
}

// Queue entries: a lattice point's coordinates packed into one integer, the
// row in the high half (16 bits each when the lattice allows).
template <typename Packed>
struct LatticePoint {
    static constexpr int kShift = 4 * sizeof(Packed);
    static Packed pack(std::int64_t x, std::int64_t y) {
        return static_cast<Packed>(static_cast<Packed>(y) << kShift | static_cast<Packed>(x));
    }
    static std::int64_t x(Packed p) { return static_cast<std::int64_t>(p & ((Packed(1) << kShift) - 1)); }
    static std::int64_t y(Packed p) { return static_cast<std::int64_t>(p >> kShift); }
};

// Every pixel detection can touch has both coordinates on a lattice of
// spacing gcd(step, half): seeds are multiples of the step and every move is a
// multiple of the half-step. For the even steps in use that is the half-step,
// so the working data covers (width / half) x (height / half) points instead
// of every pixel. Lattice point (lx, ly) is pixel (lx * spacing, ly * spacing).
// Which pixels join which region, and so every box, is as if each pixel had
// its own flag.
template <typename Packed>
void FillOnLattice(const float *samples, int width, int height, int step, int half,
                   int spacing, BoundingBox &boxes) {
    const std::int64_t latticeW = (static_cast<std::int64_t>(width) + spacing - 1) / spacing;
    const std::int64_t latticeH = (static_cast<std::int64_t>(height) + spacing - 1) / spacing;
    const std::int64_t move = half / spacing; // half-step in lattice units
    const std::int64_t seedStride = step / spacing;

    // One byte a lattice point: the mask test done once, then the visited
    // mark. Growth then touches this compact array only, not the samples.
    enum : unsigned char { kOutside = 0, kUnvisited = 1, kVisited = 2 };
    std::vector<unsigned char> state(static_cast<std::size_t>(latticeW * latticeH));
    for (std::int64_t ly = 0; ly < latticeH; ++ly) {
        const float *row = samples + static_cast<std::size_t>(ly * spacing) * static_cast<std::size_t>(width);
        unsigned char *out = &state[static_cast<std::size_t>(ly * latticeW)];
        for (std::int64_t lx = 0; lx < latticeW; ++lx)
            out[lx] = InMask(row[lx * spacing]) ? kUnvisited : kOutside;
    }
    // Points waiting to grow; a deque releases its blocks as they drain, so
    // it holds about the growth front rather than the whole region.
    std::deque<Packed> queue;
    using Point = LatticePoint<Packed>;

    for (std::int64_t seedY = 0; seedY < latticeH; seedY += seedStride) {
        for (std::int64_t seedX = 0; seedX < latticeW; seedX += seedStride) {
            const std::size_t seed = static_cast<std::size_t>(seedY * latticeW + seedX);
            if (state[seed] != kUnvisited)
                continue;

            // Extents are kept as lattice coordinates: u grows with the column
            // in float arithmetic too, so the extreme columns give the extreme u.
            std::int64_t minX = seedX, maxX = seedX, minY = seedY, maxY = seedY;
            queue.push_back(Point::pack(seedX, seedY));
            state[seed] = kVisited;
            while (!queue.empty()) {
                const std::int64_t px = Point::x(queue.front());
                const std::int64_t py = Point::y(queue.front());
                queue.pop_front();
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
                        unsigned char &neighbour = state[static_cast<std::size_t>(ny * latticeW + nx)];
                        if (neighbour != kUnvisited)
                            continue;
                        neighbour = kVisited;
                        queue.push_back(Point::pack(nx, ny));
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
    const std::int64_t longestSide = (static_cast<std::int64_t>(std::max(width, height)) + spacing - 1) / spacing;
    if (longestSide <= std::numeric_limits<std::uint16_t>::max() + 1)
        FillOnLattice<std::uint32_t>(samples, width, height, step, half, spacing, boxes);
    else
        FillOnLattice<std::uint64_t>(samples, width, height, step, half, spacing, boxes);
    return boxes;
}

} // namespace corvane

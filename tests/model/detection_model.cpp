/*
 * Computes the reference key mask and detection boxes. keyMaskOf keys every pixel through the
 * overlay model's keyDistance and keyMask. detectBoxes flood-fills that mask from seeds on a
 * sampling grid and turns each reached region into one normalised box.
 */
#include "detection_model.h"

#include "overlay_model.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <utility>

namespace overlay_model {

std::vector<float> keyMaskOf(const Frame& frame, const Uniforms& u)
{
    // The mask is row-major, so pixel (x, y) sits at y * width + x; a frame with zero width or
    // height gives an empty mask.
    std::vector<float> mask(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            mask[static_cast<size_t>(y) * frame.width + x] =
                float(keyMask(keyDistance(frame, x, y, u), u.threshold));
    return mask;
}

Boxes detectBoxes(const std::vector<float>& mask, int width, int height, int step)
{
    const int half = step / 2;
    auto inMask = [&](int x, int y) { return mask[static_cast<size_t>(y) * width + x] > 0.5f; };
    // seen covers every pixel, not only the grid seeds, so a region reached from one seed is never
    // boxed again from a later seed inside it.
    std::vector<bool> seen(mask.size(), false);
    Boxes boxes;
    for (int sy = 0; sy < height; sy += step)
        for (int sx = 0; sx < width; sx += step) {
            if (seen[static_cast<size_t>(sy) * width + sx] || !inMask(sx, sy))
                continue;
            float minU = std::numeric_limits<float>::max(), minV = minU, maxU = -minU, maxV = -minU;
            std::queue<std::pair<int, int>> queue;
            queue.push({sx, sy});
            seen[static_cast<size_t>(sy) * width + sx] = true;
            while (!queue.empty()) {
                const auto [x, y] = queue.front();
                queue.pop();
                const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
                minU = std::min(minU, u);
                minV = std::min(minV, v);
                maxU = std::max(maxU, u);
                maxV = std::max(maxV, v);
                // Neighbours are the pixels at offsets of −half, 0 or +half on each axis; offset
                // (0, 0) is the pixel itself, already seen. With step 4 the fill walks a lattice
                // two pixels apart.
                for (int dy = -half; dy <= half; dy += half)
                    for (int dx = -half; dx <= half; dx += half) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const size_t at = static_cast<size_t>(ny) * width + nx;
                        if (seen[at] || !inMask(nx, ny))
                            continue;
                        seen[at] = true;
                        queue.push({nx, ny});
                    }
            }
            // Past 512 boxes, later regions are still flooded and marked seen but add no box.
            // Example: a leftmost centre at x = 10 in a 100-wide frame gives u = 0.105, widened to
            // 0.1.
            if (boxes.size() < 512)
                boxes.push_back({std::max(0.0f, minU - 0.005f), std::max(0.0f, minV - 0.005f),
                                 std::min(1.0f, maxU + 0.005f), std::min(1.0f, maxV + 0.005f)});
        }
    return boxes;
}

} // namespace overlay_model

#include "SpanningTree.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

struct Centre {
    float x, y;
};

// The overlay program's length() of (dx, dy).
float Distance(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

} // namespace

std::vector<TreeEdge> SpanningTreeEdges(const BoundingBox &boxes, int width, int height) {
    const int m = int(std::min<std::size_t>(boxes.boxCount(), kMaxTreeBoxes));
    const float w = float(width);
    const float h = float(height);
    std::array<Centre, kMaxTreeBoxes> centres{};
    for (int i = 0; i < m; ++i) {
        const float *b = &boxes.coords[std::size_t(i) * 4];
        centres[i] = {(b[0] + b[2]) * 0.5f * w, (b[1] + b[3]) * 0.5f * h};
    }

    // Each box outside the tree keeps its nearest tree box (the lowest index
    // among equals), brought up to date with the box joined last; the pair
    // picked is then the one a scan of tree box, then new box, both
    // ascending, with a strict less-than would pick.
    std::array<bool, kMaxTreeBoxes> inTree{};
    std::array<float, kMaxTreeBoxes> nearest;
    std::array<int, kMaxTreeBoxes> nearestFrom{};
    nearest.fill(3.0e38f);
    std::vector<TreeEdge> edges;
    int joined = 0;
    inTree[0] = true;
    for (int added = 1; added < m; ++added) {
        const Centre cj = centres[joined];
        float best = 1e10f;
        int bestFrom = 0;
        int bestTo = 0;
        bool found = false;
        for (int j = 0; j < m; ++j) {
            if (inTree[j]) continue;
            const float dist = Distance(centres[j].x - cj.x, centres[j].y - cj.y);
            if (dist < nearest[j] || (dist == nearest[j] && joined < nearestFrom[j])) {
                nearest[j] = dist;
                nearestFrom[j] = joined;
            }
            const float near = nearest[j];
            const int from = nearestFrom[j];
            if (near < best || (found && near == best && from < bestFrom)) {
                best = near;
                bestFrom = from;
                bestTo = j;
                found = true;
            }
        }
        inTree[bestTo] = true;
        edges.push_back({bestFrom, bestTo});
        joined = bestTo;
    }
    return edges;
}

} // namespace corvane

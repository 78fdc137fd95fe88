// The spanning tree that the MST connection type draws, built once per frame
// on the CPU instead of at every pixel.
#pragma once

#include "Detection.h"

#include <array>
#include <vector>

namespace corvane {

constexpr int kMaxTreeBoxes = 64; // only the first 64 boxes take part

// (tree box, new box): the new box joins the tree at the tree box.
using TreeEdge = std::array<int, 2>;

// Prim's tree over the centres of the first min(n, 64) boxes of a
// width x height frame, rooted at box 0, in the order the edges are found.
// The centres, distances and comparisons are the overlay program's own, in
// 32-bit floats, so equal distances are broken as the program breaks them:
// the lowest tree box, then the lowest new box.
std::vector<TreeEdge> SpanningTreeEdges(const BoundingBox &boxes, int width, int height);

} // namespace corvane

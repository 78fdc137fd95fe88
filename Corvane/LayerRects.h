// Where a frame's layers may show: squares of the frame that a conservative
// bound of each box's fill and border, or of each line, marker and label,
// reaches, as scissor rectangles.
#pragma once

#include "Detection.h"
#include "OverlayUniforms.h"
#include "SpanningTree.h"

#include <vector>

namespace corvane {

struct ScissorRect {
    int x, y, width, height; // pixels, rows from row 0
};

constexpr int kNearTile = 16; // pixels a side

// Runs of kNearTile squares, row by row, that hold every pixel of a box's
// fill (when fillShown) or border (u's thickness).
std::vector<ScissorRect> BoxLayerRects(const OverlayUniforms &u, bool fillShown, const BoundingBox &boxes,
                                       int width, int height);

// Runs of squares that hold every pixel which the frame's lines (of u's
// type; tree holds the spanning tree for MST), markers or labels may cover.
// Every bound is the program's own screening bound, widened by a pixel or two.
std::vector<ScissorRect> LineRects(const OverlayUniforms &u, const BoundingBox &boxes,
                                   const std::vector<TreeEdge> &tree, int width, int height);
std::vector<ScissorRect> MarkerRects(const OverlayUniforms &u, const BoundingBox &boxes, int width, int height);
std::vector<ScissorRect> LabelRects(const OverlayUniforms &u, const BoundingBox &boxes, int width, int height);

} // namespace corvane

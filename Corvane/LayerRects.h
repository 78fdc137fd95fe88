// Where a frame's layers may show: rectangles that conservatively bound each
// box's fill and border, marker and label, and each connection, and the
// tiles of the frame they meet.
#pragma once

#include "Detection.h"
#include "OverlayUniforms.h"
#include "SharedLimits.h"

#include <algorithm>
#include <vector>

namespace corvane {

struct ScissorRect {
    int x, y, width, height; // pixels, rows from row 0
};

// Pixels a side of a tile; the overlay program finds a pixel's tile by it.
constexpr int kTileSize = corvane_shader_limits::TILE_SIZE;

// A rectangle in pixels, x0 <= x1 and y0 <= y1 when it holds anything.
struct PixelRect {
    double x0, y0, x1, y1;
};

struct PixelPoint {
    double x, y;
};

// The centre of box k in pixels of a width x height frame.
PixelPoint BoxCentre(const BoundingBox &boxes, int k, int width, int height);

// The tiles of a width x height frame, numbered row by row from row 0.
class TileGrid {
public:
    TileGrid(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int count() const { return columns_ * rows_; }
    // Calls visit with the number of every tile that r meets.
    template <class Visit> void forEachTile(const PixelRect &r, Visit visit) const;
    // Runs of tiles for which `keep` holds, row by row.
    template <class Keep> std::vector<ScissorRect> runs(Keep keep) const;

private:
    // The tiles that meet r, as first and last column and row; false when
    // none does (outside the frame, or not a number).
    bool span(const PixelRect &r, int &c0, int &r0, int &c1, int &r1) const;

    int width_, height_, columns_, rows_;
};

// Rectangles that together hold every pixel which the connection from p0 to
// p2 may cover with u's line and arrow settings: its curve in pieces short
// enough to bound, widened by the stroke's reach, and its arrow head. None
// for a connection of zero length, which draws nothing. Appended to out.
void ConnectionRects(const OverlayUniforms &u, PixelPoint p0, PixelPoint p2, std::vector<PixelRect> &out);

// The layers of a box to bound.
struct BoxLayers {
    bool fill = false, border = false, marker = false, label = false;
};

// Rectangles that together hold every pixel of box k's layers in on: its
// fill, its border (bands of u's thickness inside its edges), its marker
// and its label. Every bound is the program's own screening bound, widened.
// Appended to out.
void BoxRects(const OverlayUniforms &u, const BoxLayers &on, const BoundingBox &boxes, int k, int width, int height,
              std::vector<PixelRect> &out);

// Marks every tile of grid that one of rects meets.
void MarkTiles(const TileGrid &grid, const std::vector<PixelRect> &rects, std::vector<bool> &marked);

template <class Visit> void TileGrid::forEachTile(const PixelRect &r, Visit visit) const {
    int c0, r0, c1, r1;
    if (!span(r, c0, r0, c1, r1)) return;
    for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) visit(row * columns_ + c);
}

template <class Keep> std::vector<ScissorRect> TileGrid::runs(Keep keep) const {
    std::vector<ScissorRect> rects;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_;) {
            if (!keep(r * columns_ + c)) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns_ && keep(r * columns_ + c)) ++c;
            const int x = first * kTileSize, y = r * kTileSize;
            rects.push_back({x, y, std::min(c * kTileSize, width_) - x, std::min(y + kTileSize, height_) - y});
        }
    return rects;
}

} // namespace corvane

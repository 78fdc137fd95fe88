/*
 * Turns a frame's overlay layers into pixel rectangles that bound every pixel they may cover, then
 * turns those rectangles into tile numbers. ConnectionRects and BoxRects append rectangles to a
 * caller's vector. TileGrid clamps each rectangle to the frame and converts it to a first and last
 * tile column and row. forEachTile and MarkTiles then visit or flag every tile in that span. Each
 * bound is widened by kPad so that the program's float positions cannot land a covered pixel
 * outside it.
 */
#include "LayerRects.h"

#include "Reach.h"

#include <cmath>

namespace corvane {
namespace {

// Pixels added to every bound: the program's pixel positions are 32-bit
// floats, the bounds here doubles.
constexpr double kPad = 2.0;

PixelRect Around(PixelPoint p, double reach) { return {p.x - reach, p.y - reach, p.x + reach, p.y + reach}; }

PixelRect Widened(PixelRect r, double pad) { return {r.x0 - pad, r.y0 - pad, r.x1 + pad, r.y1 + pad}; }

} // namespace

// Columns and rows round up so that a partial tile at the right or bottom edge still counts: a
// width of two and a half tiles gives three columns.
TileGrid::TileGrid(int width, int height)
    : width_(width), height_(height), columns_((width + kTileSize - 1) / kTileSize),
      rows_((height + kTileSize - 1) / kTileSize) {}

bool TileGrid::span(const PixelRect &r, int &c0, int &r0, int &c1, int &r1) const {
    // The high edges stop half a pixel inside the frame, so a rectangle running past the edge
    // lands in the last tile and not one beyond it. A NaN coordinate passes through std::max and
    // std::min unchanged and then fails the test below, so it meets no tile.
    const double x0 = std::max(r.x0, 0.0), y0 = std::max(r.y0, 0.0);
    const double x1 = std::min(r.x1, double(width_) - 0.5), y1 = std::min(r.y1, double(height_) - 0.5);
    if (!(x0 <= x1 && y0 <= y1)) return false;
    // All four values are at least 0 here, so truncating to int floors them.
    c0 = int(x0) / kTileSize;
    r0 = int(y0) / kTileSize;
    c1 = int(x1) / kTileSize;
    r1 = int(y1) / kTileSize;
    return true;
}

// Box coordinates are fractions of the frame, in the order left, top, right, bottom. For example,
// box (0.2, 0.4, 0.4, 0.6) in a 1000 x 500 frame has its centre at (300, 250).
PixelPoint BoxCentre(const BoundingBox &boxes, int k, int width, int height) {
    const float *b = &boxes.coords[std::size_t(k) * 4];
    return {(double(b[0]) + b[2]) * 0.5 * width, (double(b[1]) + b[3]) * 0.5 * height};
}

void ConnectionRects(const OverlayUniforms &u, PixelPoint p0, PixelPoint p2, std::vector<PixelRect> &out) {
    const double dx = p2.x - p0.x, dy = p2.y - p0.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return;
    // The control point sits off the chord's midpoint, along its left normal, by curvature times
    // length, or by half a pixel when curvature is zero.
    const double offset = u.curvature == 0.0f ? 0.5 : double(u.curvature) * len;
    const PixelPoint p1{(p0.x + p2.x) * 0.5 - dy / len * offset, (p0.y + p2.y) * 0.5 + dx / len * offset};
    auto at = [&](double t) {
        const double s = 1.0 - t;
        return PixelPoint{s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x,
                          s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y};
    };
    // The piece count grows with the control polygon's length, one piece per tile of it, and is
    // never below one.
    const double polygon = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y);
    const int pieces = std::max(1, int(std::ceil(polygon / kTileSize)));
    // A piece of parameter length 1/pieces strays from its chord by |p0 - 2 p1 + p2| / (4 pieces^2).
    const double stray = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y) / (4.0 * pieces * pieces);
    // Each chord's box is widened by the stroke's reach plus the most a piece can stray from its
    // chord, so the stroke along the curved piece stays inside.
    const double pad = double(StrokeReach(u.lineThickness)) + stray + kPad;
    PixelPoint a = p0;
    for (int i = 1; i <= pieces; ++i) {
        const PixelPoint b = at(double(i) / pieces);
        out.push_back(Widened({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, pad));
        a = b;
    }
    const double head = ArrowHeadReach(u.arrowEnabled != 0, u.arrowFilled != 0, u.arrowSize, u.arrowAngle,
                                       u.lineThickness);
    // A negative reach means there is no arrow head to bound; otherwise the tip is the curve point
    // at parameter arrowPosition.
    if (head >= 0.0) {
        const PixelPoint tip = at(u.arrowPosition);
        out.push_back(Around(tip, head + kPad));
    }
}

void BoxRects(const OverlayUniforms &u, const BoxLayers &on, const BoundingBox &boxes, int k, int width, int height,
              std::vector<PixelRect> &out) {
    const float *b = &boxes.coords[std::size_t(k) * 4];
    const double W = width, H = height;
    const double left = b[0] * W, top = b[1] * H, right = b[2] * W, bottom = b[3] * H;
    // A fill covers the whole box, border bands included, so the bands are bounded only when there
    // is no fill.
    if (on.fill) {
        out.push_back(Widened({left, top, right, bottom}, kPad));
    } else if (on.border) {
        // The border lies in bands e wide inside the box's edges.
        const double e = std::max(1.0, double(u.borderThickness));
        // A thickness below one pixel still gets a band one pixel wide.
        out.push_back(Widened({left, top, right, top + e}, kPad));
        out.push_back(Widened({left, bottom - e, right, bottom}, kPad));
        out.push_back(Widened({left, top, left + e, bottom}, kPad));
        out.push_back(Widened({right - e, top, right, bottom}, kPad));
    }
    if (on.marker)
        out.push_back(Around(BoxCentre(boxes, k, width, height), MarkerReach(u.markerSize, u.markerLineThickness) + kPad));
    if (on.label) {
        // The label area is found from the box's top-left corner, and its corners may come in
        // either order, hence the min and max.
        const LabelArea a = LabelAreaOf(b[0], b[1], width, height, u.textScale, u.textVerticalOffset);
        out.push_back(Widened({std::min(a.x0, a.x1), std::min(a.y0, a.y1), std::max(a.x0, a.x1), std::max(a.y0, a.y1)},
                              kPad));
    }
}

void MarkTiles(const TileGrid &grid, const std::vector<PixelRect> &rects, std::vector<bool> &marked) {
    // marked must hold at least grid.count() entries; this only sets entries and never clears
    // them, so marks from several calls accumulate.
    for (const PixelRect &r : rects) grid.forEachTile(r, [&marked](int tile) { marked[std::size_t(tile)] = true; });
}

} // namespace corvane

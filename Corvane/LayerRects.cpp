#include "LayerRects.h"

#include "Reach.h"

#include <cmath>

namespace corvane {
namespace {

// Pixels added to every bound: the program's pixel positions are 32-bit
// floats, the bounds here doubles.
constexpr double kPad = 2.0;

PixelRect Around(double x, double y, double reach) { return {x - reach, y - reach, x + reach, y + reach}; }

PixelRect Widened(PixelRect r, double pad) { return {r.x0 - pad, r.y0 - pad, r.x1 + pad, r.y1 + pad}; }

} // namespace

TileGrid::TileGrid(int width, int height)
    : width_(width), height_(height), columns_((width + kTileSize - 1) / kTileSize),
      rows_((height + kTileSize - 1) / kTileSize) {}

bool TileGrid::span(const PixelRect &r, int &c0, int &r0, int &c1, int &r1) const {
    const double x0 = std::max(r.x0, 0.0), y0 = std::max(r.y0, 0.0);
    const double x1 = std::min(r.x1, double(width_) - 0.5), y1 = std::min(r.y1, double(height_) - 0.5);
    if (!(x0 <= x1 && y0 <= y1)) return false;
    c0 = int(x0) / kTileSize;
    r0 = int(y0) / kTileSize;
    c1 = int(x1) / kTileSize;
    r1 = int(y1) / kTileSize;
    return true;
}

void ConnectionRects(const OverlayUniforms &u, double p0x, double p0y, double p2x, double p2y,
                     std::vector<PixelRect> &out) {
    const double dx = p2x - p0x, dy = p2y - p0y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return;
    const double offset = u.curvature == 0.0f ? 0.5 : double(u.curvature) * len;
    const double p1x = (p0x + p2x) * 0.5 - dy / len * offset, p1y = (p0y + p2y) * 0.5 + dx / len * offset;
    auto at = [&](double t, double &x, double &y) {
        const double s = 1.0 - t;
        x = s * s * p0x + 2 * s * t * p1x + t * t * p2x;
        y = s * s * p0y + 2 * s * t * p1y + t * t * p2y;
    };
    const double polygon = std::hypot(p1x - p0x, p1y - p0y) + std::hypot(p2x - p1x, p2y - p1y);
    const int pieces = std::max(1, int(std::ceil(polygon / kTileSize)));
    // A piece of parameter length 1/pieces strays from its chord by |p0 - 2 p1 + p2| / (4 pieces^2).
    const double stray = std::hypot(p0x - 2 * p1x + p2x, p0y - 2 * p1y + p2y) / (4.0 * pieces * pieces);
    const double pad = double(StrokeReach(u.lineThickness)) + stray + kPad;
    double ax = p0x, ay = p0y;
    for (int i = 1; i <= pieces; ++i) {
        double bx, by;
        at(double(i) / pieces, bx, by);
        out.push_back(Widened({std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)}, pad));
        ax = bx;
        ay = by;
    }
    const double head = ArrowHeadReach(u.arrowEnabled != 0, u.arrowFilled != 0, u.arrowSize, u.arrowAngle,
                                       u.lineThickness);
    if (head >= 0.0) {
        double tx, ty;
        at(u.arrowPosition, tx, ty);
        out.push_back(Around(tx, ty, head + kPad));
    }
}

void BoxRects(const OverlayUniforms &u, const BoxLayers &on, const BoundingBox &boxes, int k, int width, int height,
              std::vector<PixelRect> &out) {
    const float *b = &boxes.coords[std::size_t(k) * 4];
    const double W = width, H = height;
    const double left = b[0] * W, top = b[1] * H, right = b[2] * W, bottom = b[3] * H;
    if (on.fill) {
        out.push_back(Widened({left, top, right, bottom}, kPad));
    } else if (on.border) {
        // The border lies in bands e wide inside the box's edges.
        const double e = std::max(1.0, double(u.borderThickness));
        out.push_back(Widened({left, top, right, top + e}, kPad));
        out.push_back(Widened({left, bottom - e, right, bottom}, kPad));
        out.push_back(Widened({left, top, left + e, bottom}, kPad));
        out.push_back(Widened({right - e, top, right, bottom}, kPad));
    }
    if (on.marker) {
        const double cx = (double(b[0]) + b[2]) * 0.5 * W, cy = (double(b[1]) + b[3]) * 0.5 * H;
        out.push_back(Around(cx, cy, MarkerReach(u.markerSize, u.markerLineThickness) + kPad));
    }
    if (on.label) {
        const LabelArea a = LabelAreaOf(b[0], b[1], width, height, u.textScale, u.textVerticalOffset);
        out.push_back(Widened({std::min(a.x0, a.x1), std::min(a.y0, a.y1), std::max(a.x0, a.x1), std::max(a.y0, a.y1)},
                              kPad));
    }
}

void MarkTiles(const TileGrid &grid, const std::vector<PixelRect> &rects, std::vector<bool> &marked) {
    for (const PixelRect &r : rects) {
        int c0, r0, c1, r1;
        if (!grid.span(r, c0, r0, c1, r1)) continue;
        for (int row = r0; row <= r1; ++row)
            for (int c = c0; c <= c1; ++c) marked[std::size_t(row) * grid.columns() + c] = true;
    }
}

} // namespace corvane

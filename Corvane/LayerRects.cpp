#include "LayerRects.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

struct Point {
    double x, y;
};

// Marked squares of the frame.
class Tiles {
public:
    Tiles(int width, int height)
        : width_(width), height_(height), cols_((width + kNearTile - 1) / kNearTile),
          rows_((height + kNearTile - 1) / kNearTile), marked_(std::size_t(cols_) * rows_, false) {}

    // Marks every square that meets the rectangle [x0, x1] x [y0, y1], widened by pad.
    void mark(double x0, double y0, double x1, double y1, double pad) {
        x0 = std::max(x0 - pad, 0.0);
        y0 = std::max(y0 - pad, 0.0);
        x1 = std::min(x1 + pad, double(width_) - 0.5);
        y1 = std::min(y1 + pad, double(height_) - 0.5);
        if (!(x0 <= x1 && y0 <= y1)) return; // outside the frame, or not a number
        const int c1 = int(x1) / kNearTile, r1 = int(y1) / kNearTile;
        for (int r = int(y0) / kNearTile; r <= r1; ++r)
            for (int c = int(x0) / kNearTile; c <= c1; ++c) marked_[std::size_t(r) * cols_ + c] = true;
    }
    void markAll() { std::fill(marked_.begin(), marked_.end(), true); }

    std::vector<ScissorRect> runs() const {
        std::vector<ScissorRect> rects;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_;) {
                if (!marked_[std::size_t(r) * cols_ + c]) {
                    ++c;
                    continue;
                }
                const int first = c;
                while (c < cols_ && marked_[std::size_t(r) * cols_ + c]) ++c;
                const int x = first * kNearTile, y = r * kNearTile;
                rects.push_back({x, y, std::min(c * kNearTile, width_) - x, std::min(y + kNearTile, height_) - y});
            }
        return rects;
    }

private:
    int width_, height_, cols_, rows_;
    std::vector<bool> marked_;
};

int CountDigits(int value) { return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4; }

Point Centre(const BoundingBox &boxes, int k, int width, int height) {
    const float *b = &boxes.coords[std::size_t(k) * 4];
    return {(double(b[0]) + b[2]) * 0.5 * width, (double(b[1]) + b[3]) * 0.5 * height};
}

// The curve of a connection, sampled in pieces short enough to bound, and its
// arrow head's tip.
void MarkConnection(Tiles &tiles, const OverlayUniforms &u, Point p0, Point p2) {
    const double dx = p2.x - p0.x, dy = p2.y - p0.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return; // draws nothing
    const double offset = u.curvature == 0.0f ? 0.5 : double(u.curvature) * len;
    const Point p1{(p0.x + p2.x) * 0.5 - dy / len * offset, (p0.y + p2.y) * 0.5 + dx / len * offset};
    auto at = [&](double t) {
        const double s = 1.0 - t;
        return Point{s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y};
    };
    const double stroke = std::abs(u.lineThickness) + 0.5 + 1.0;
    const double polygon = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y);
    const int pieces = std::max(1, int(std::ceil(polygon / kNearTile)));
    // A piece of parameter length 1/pieces strays from its chord by |p0 - 2 p1 + p2| / (4 pieces^2).
    const double stray = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y) / (4.0 * pieces * pieces);
    Point a = p0;
    for (int i = 1; i <= pieces; ++i) {
        const Point b = at(double(i) / pieces);
        tiles.mark(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), stroke + stray + 2.0);
        a = b;
    }
    if (u.arrowEnabled) {
        const double head = std::abs(u.arrowSize) * (1.0 + std::abs(u.arrowAngle)) + 1.0 +
                            (u.arrowFilled ? 1.5 : std::abs(u.lineThickness) + 0.5);
        const Point tip = at(u.arrowPosition);
        tiles.mark(tip.x, tip.y, tip.x, tip.y, head + 2.0);
    }
}

} // namespace

std::vector<ScissorRect> BoxLayerRects(const OverlayUniforms &u, bool fillShown, const BoundingBox &boxes,
                                       int width, int height) {
    Tiles tiles(width, height);
    const double W = width, H = height;
    const double e = std::max(1.0, double(u.borderThickness));
    for (int k = 0; k < u.bboxCount; ++k) {
        const float *b = &boxes.coords[std::size_t(k) * 4];
        const double left = b[0] * W, top = b[1] * H, right = b[2] * W, bottom = b[3] * H;
        if (fillShown) {
            tiles.mark(left, top, right, bottom, 2.0);
        } else {
            // The border lies in bands e wide inside the box's edges.
            tiles.mark(left, top, right, top + e, 2.0);
            tiles.mark(left, bottom - e, right, bottom, 2.0);
            tiles.mark(left, top, left + e, bottom, 2.0);
            tiles.mark(right - e, top, right, bottom, 2.0);
        }
    }
    return tiles.runs();
}

std::vector<ScissorRect> MarkerRects(const OverlayUniforms &u, const BoundingBox &boxes, int width, int height) {
    Tiles tiles(width, height);
    const double S = u.markerSize;
    const double reach = std::max(S, std::abs(S) * 0.7072 + u.markerLineThickness) + 0.5 + 1.0;
    for (int k = 0; k < u.bboxCount; ++k) {
        const Point c = Centre(boxes, k, width, height);
        tiles.mark(c.x, c.y, c.x, c.y, reach + 2.0);
    }
    return tiles.runs();
}

std::vector<ScissorRect> LabelRects(const OverlayUniforms &u, const BoundingBox &boxes, int width, int height) {
    Tiles tiles(width, height);
    const double W = width, H = height;
    const double s = u.textScale;
    const double glyphHeight = 136.0 * s * 0.03 * 0.75;
    const double advance = 83.0 * s * 0.03 * 0.85;
    const double g = std::max(1.0, s / 2.0);
    const double margin = 2.0 * g;
    for (int k = 0; k < u.bboxCount; ++k) {
        const float *b = &boxes.coords[std::size_t(k) * 4];
        // The label's width as the program counts it, in 32-bit floats, and
        // one slot more in case a coordinate's digits round the other way.
        const int slots = CountDigits(int(b[0] * float(width))) + CountDigits(int(b[1] * float(height))) + 6;
        const double startX = b[0] * W;
        const double startY = b[1] * H - H * 0.01 * g - glyphHeight - margin - double(u.textVerticalOffset) * H;
        const double x0 = startX - advance * 0.5, x1 = startX + slots * advance + advance * 0.5;
        const double y0 = startY, y1 = startY + glyphHeight + 2.0 * margin;
        tiles.mark(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), 2.0);
    }
    return tiles.runs();
}

std::vector<ScissorRect> LineRects(const OverlayUniforms &u, const BoundingBox &boxes,
                                   const std::vector<TreeEdge> &tree, int width, int height) {
    Tiles tiles(width, height);
    const int n = u.bboxCount;
    if (n > 1) {
        auto connect = [&](int a, int b) {
            MarkConnection(tiles, u, Centre(boxes, a, width, height), Centre(boxes, b, width, height));
        };
        switch (u.connectionType) {
        case 0: {
            const int last = std::min(n - 1, 511);
            for (int i = 0; i < last; ++i) connect(i, i + 1);
            if (n >= 3) connect(last, 0);
            break;
        }
        case 1:
            for (int i = 1; i < n; ++i) connect(0, i);
            break;
        case 2:
            // Past a few thousand pairs the bounds cost more than they spare.
            if (n * (n - 1) / 2 > 4096) {
                tiles.markAll();
            } else {
                for (int i = 0; i < n; ++i)
                    for (int j = i + 1; j < n; ++j) connect(i, j);
            }
            break;
        case 3:
            for (const TreeEdge &e : tree) connect(e[0], e[1]);
            break;
        default:
            break;
        }
    }
    return tiles.runs();
}

} // namespace corvane

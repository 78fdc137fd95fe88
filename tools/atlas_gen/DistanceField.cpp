/*
 * Computes a signed distance field for one glyph. The outline's contours are first mapped into
 * cell coordinates as closed loops of segments. Then every texel centre is tested against every
 * segment, keeping the nearest squared distance and summing a winding number that picks the sign.
 * The cost grows as texels times segments.
 */
#include "DistanceField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace atlas_gen {

namespace {

struct Segment {
    Point a, b;
};

// Projects the point onto the segment as a parameter t clamped to [0, 1], and a zero-length
// segment falls back to endpoint a. For example, with a segment from (0,0) to (4,0) and the point
// (6,3), t = 24/16 = 1.5 is clamped to 1, and the result is (4-6)² + (0-3)² = 13.
double SquaredDistance(const Segment &s, double px, double py) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double lengthSq = dx * dx + dy * dy;
    double t = 0;
    if (lengthSq > 0)
        t = std::clamp(((px - s.a.x) * dx + (py - s.a.y) * dy) / lengthSq, 0.0, 1.0);
    const double ex = s.a.x + t * dx - px, ey = s.a.y + t * dy - py;
    return ex * ex + ey * ey;
}

// Signed crossings of a ray from (px, py) toward +x; orientation of the
// segments decides the sign, so the sum is the winding number.
int WindingContribution(const Segment &s, double px, double py) {
    const double cross = (s.b.x - s.a.x) * (py - s.a.y) - (px - s.a.x) * (s.b.y - s.a.y);
    // The half-open test (<= at one end, > at the other) makes a vertex lying exactly at py count
    // for only one of its two edges.
    if (s.a.y <= py && s.b.y > py && cross > 0)
        return 1;
    if (s.b.y <= py && s.a.y > py && cross < 0)
        return -1;
    return 0;
}

} // namespace

std::vector<double> SignedDistances(const GlyphOutline &outline, const Placement &placement,
                                    int width, int height) {
    std::vector<Segment> segments;
    for (const auto &contour : outline.contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            // The modulo wraps the last point back to the first, which closes the contour. A
            // one-point contour yields a zero-length segment.
            const Point &p = contour[i], &q = contour[(i + 1) % contour.size()];
            auto place = [&](const Point &f) {
                // Negating y reverses each contour's orientation, and so the winding sign. Only
                // the non-zero test is used later, so inside and outside are unaffected.
                return Point{placement.offsetX + f.x * placement.scale,
                             placement.baselineY - f.y * placement.scale};
            };
            segments.push_back({place(p), place(q)});
        }
    }

    std::vector<double> field(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Adding 0.5 samples the texel centre rather than its corner.
            const double px = x + 0.5, py = y + 0.5;
            double nearest = std::numeric_limits<double>::infinity();
            int winding = 0;
            for (const Segment &s : segments) {
                nearest = std::min(nearest, SquaredDistance(s, px, py));
                winding += WindingContribution(s, px, py);
            }
            const double distance = std::sqrt(nearest);
            // With no segments, nearest stays infinite and every texel becomes negative infinity.
            field[static_cast<std::size_t>(y) * width + x] = winding != 0 ? distance : -distance;
        }
    }
    return field;
}

} // namespace atlas_gen

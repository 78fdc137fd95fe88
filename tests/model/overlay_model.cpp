/*
 * Reproduces on the CPU, in double precision, the per-pixel overlay result: keyed distances and
 * masks, box fills and borders, markers, coordinate labels read from a glyph atlas, and quadratic
 * curves between box centres with dashes and arrow heads. makeScene turns the uniforms and boxes
 * into pixel geometry, labels, links and per-link bounds once; shade then combines one pixel's
 * base picture with those layers through the coverage functions. onLabelEdge and onDashEnd flag
 * pixels lying within a small tolerance of a label edge or a dash boundary. A Scene keeps pointers
 * to the frame and any atlas image, so both must outlive it.
 */
#include "overlay_model.h"

#include <algorithm>
#include <cmath>

namespace overlay_model {

double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double length(V2 a) { return std::sqrt(dot(a, a)); }

namespace {

// Smoothstep: x maps to t in [0, 1] across e0..e1, then eases as 3t² − 2t³; e0 must differ from
// e1. Example: e0 0, e1 1, x 0.25 gives 0.15625.
double hermite(double e0, double e1, double x)
{
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The same 512-box cap that detectBoxes keeps.
int boxLimit(size_t count) { return static_cast<int>(std::min<size_t>(count, 512)); }

} // namespace

// ---------------------------------------------------------------- keying

double keyDistance(const Frame& frame, int px, int py, const Uniforms& u)
{
    // Edge texels repeat outside the frame; red, green and blue are scaled by the 16-bit
    // multiplier before the Euclidean distance to the key colour, whose alpha, like the texel's,
    // plays no part.
    auto distanceAt = [&](int x, int y) {
        const Vec4f& t = frame.at(std::clamp(x, 0, frame.width - 1), std::clamp(y, 0, frame.height - 1));
        double m = u.multiplier16bit;
        double dr = t[1] * m - u.keyColor[0], dg = t[2] * m - u.keyColor[1], db = t[3] * m - u.keyColor[2];
        return std::sqrt(dr * dr + dg * dg + db * db);
    };
    double sigma = u.blurStrength;
    if (sigma <= 0)
        return distanceAt(px, py);
    // The window is the full (2k + 1)² square with k = ceil(sigma), Gaussian-weighted and divided
    // by the weight sum. Example: sigma 0.3 gives k = 1, a 3 × 3 window whose edge neighbours
    // weigh about 0.0039 against the centre's 1.
    int k = static_cast<int>(std::ceil(sigma));
    double sum = 0, weights = 0;
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx) {
            double w = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            sum += w * distanceAt(px + dx, py + dy);
            weights += w;
        }
    return sum / weights;
}

double keyMask(double distance, double threshold)
{
    // A positive threshold is a percentage cut at threshold / 200, inclusive: 50 keys distances up
    // to 0.25. Zero or below keys only a distance of exactly 0.
    if (threshold <= 0)
        return distance == 0 ? 1 : 0;
    return distance <= threshold / 200 ? 1 : 0;
}

// ----------------------------------------------------------------- boxes

BoxGeometry boxGeometry(const Vec4f& b, int width, int height)
{
    // Example: box (0.1, 0.2, 0.3, 0.4) in a 100 × 50 frame gives left 10, top 10, right 30,
    // bottom 20 and centre (20, 15).
    BoxGeometry g{double(b[0]) * width, double(b[1]) * height, double(b[2]) * width, double(b[3]) * height, {}};
    g.centre = {(double(b[0]) + b[2]) * 0.5 * width, (double(b[1]) + b[3]) * 0.5 * height};
    return g;
}

bool inFill(const BoxGeometry& b, V2 p)
{
    // Inclusive on all four edges, so a box of zero width still contains the points on it.
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

bool inBorder(const BoxGeometry& b, V2 p, const Uniforms& u)
{
    if (!inFill(b, p))
        return false;
    // The band lies inside the box along each edge and is never thinner than one pixel.
    double e = std::max(1.0, double(u.borderThickness));
    bool topOrBottom = p.y < b.top + e || p.y > b.bottom - e;
    bool leftOrRight = p.x < b.left + e || p.x > b.right - e;
    // A gap removes the middle gapSize of each side's length. Example: a box 100 wide with gapSize
    // 0.3 loses top and bottom band points within 15 of its centre column, even where they also
    // lie in a side band.
    if (u.gapEnabled) {
        double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        if (topOrBottom && std::abs(p.x - cx) < (b.right - b.left) * u.gapSize / 2)
            return false;
        if (leftOrRight && std::abs(p.y - cy) < (b.bottom - b.top) * u.gapSize / 2)
            return false;
    }
    return topOrBottom || leftOrRight;
}

// --------------------------------------------------------------- markers

double segmentDistance(V2 p, V2 a, V2 b)
{
    V2 ab = b - a;
    double len2 = dot(ab, ab);
    // t is the projection onto the segment clamped to its ends; a zero-length segment measures to
    // a.
    double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * ab));
}

// Coverage is 1 up to edge − 0.5 and 0 from edge + 0.5, easing between; at exactly edge it is 0.5.
double softCoverage(double distance, double edge) { return 1 - hermite(edge - 0.5, edge + 0.5, distance); }

double markerCoverage(V2 p, V2 c, const Uniforms& u)
{
    // Every point of a marker lies within its size of the centre (a bar's end
    // within size / sqrt 2), so farther out than that, the bar's half-width
    // and the soft edge, the coverage is 0.
    double h = u.markerSize / 2.0;
    // Example: markerSize 5 and thickness 1 give a cutoff of max(5, 2.5·√2 + 1 ≈ 4.54) + 0.5 =
    // 5.5.
    if (length(p - c) > std::max(double(u.markerSize), std::abs(h) * std::sqrt(2.0) + u.markerLineThickness) + 0.5)
        return 0;
    // Type 0 is a disc of radius markerSize; types 1 (plus) and 2 (X) are strokes of
    // markerLineThickness reaching half the size along each axis; other types draw nothing.
    switch (u.markerType) {
    case 0:
        return softCoverage(length(p - c), u.markerSize);
    case 1:
        return softCoverage(std::min(segmentDistance(p, c + V2{-h, 0}, c + V2{h, 0}),
                                     segmentDistance(p, c + V2{0, -h}, c + V2{0, h})),
                            u.markerLineThickness);
    case 2:
        return softCoverage(std::min(segmentDistance(p, c + V2{-h, -h}, c + V2{h, h}),
                                     segmentDistance(p, c + V2{-h, h}, c + V2{h, -h})),
                            u.markerLineThickness);
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- labels

namespace {

std::string shownNumber(int value)
{
    std::string s = std::to_string(value);
    // Only the last four characters are kept, so 12345 shows as 2345 and −1234 loses its sign.
    return s.size() > 4 ? s.substr(s.size() - 4) : s;
}

int glyphOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Every other character, 'y' included, falls to cell 12.
    return c == ':' ? 10 : c == 'x' ? 11 : 12;
}

} // namespace

LabelLayout labelLayout(const Vec4f& box, int width, int height, const Uniforms& u)
{
    double s = u.textScale;
    // Glyph width, height and advance scale with textScale; the gap g is never below 1. Example:
    // textScale 7 gives Wg ≈ 13.07, Hg 21.42, A ≈ 14.82, g 3.5.
    double Wg = 1.8675 * s, Hg = 3.06 * s, A = 2.1165 * s;
    double g = std::max(1.0, s / 2);
    double left = double(box[0]) * width, top = double(box[1]) * height;
    LabelLayout l;
    // The numbers are the box's left and top in pixels, computed in float and truncated: left 0.25
    // in a 640-wide frame reads x:160.
    l.text = "x:" + shownNumber(int(float(box[0]) * float(width))) + " y:" +
             shownNumber(int(float(box[1]) * float(height)));
    // Glyph boxes sit above the box's top edge by the gap, the user shift and
    // the difference between glyph height and width.
    double glyphBottom = top - 0.01 * g * height - u.textVerticalOffset * height - (Hg - Wg) / 2;
    // labelTop is the glyph tops moved down by (Hg − Wg) / 2 and up by 2g; the area is Hg + 4g
    // tall and spans every slot plus half an advance on either side.
    double labelTop = glyphBottom + (Hg - Wg) / 2 - Hg - 2 * g;
    l.areaX0 = left - A / 2;
    l.areaX1 = left + l.text.size() * A + A / 2;
    l.areaY0 = labelTop;
    l.areaY1 = labelTop + Hg + 4 * g;
    // Each character takes one slot of width A, but spaces get no glyph box, so glyphs keep their
    // slot index rather than a running count.
    for (size_t slot = 0; slot < l.text.size(); ++slot) {
        if (l.text[slot] == ' ')
            continue;
        double x0 = left + slot * A;
        l.glyphs.push_back({int(slot), glyphOf(l.text[slot]), x0, glyphBottom - Hg, x0 + Wg, glyphBottom});
    }
    return l;
}

double glyphOpacity(double sd, double fontScale, int glyph)
{
    double Wg = 1.8675 * fontScale, Hg = 3.06 * fontScale;
    double cellHeight = glyph == 0 ? 134.5 : 135.0;
    double range = 6 * (Wg / (0.9 * 82) + Hg / (0.9 * cellHeight));
    double pxRange = range * 1.2 + 0.75;
    // The edge sits at sd 0.45, with a slope that grows with the glyph's on-screen size against
    // its atlas cell; the clamped ramp is then eased between 0.01 and 0.75. Example: sd 0.45 gives
    // o = 0.5 and opacity ≈ 0.735.
    double o = std::clamp(pxRange * (sd - 0.45) + 0.5, 0.0, 1.0);
    return hermite(0.01, 0.75, o);
}

V2 glyphTexCoord(int glyph, V2 fraction)
{
    // Cells of 83 x 136 texels in rows of six; a glyph box shows its cell
    // less one texel at the far sides (and half a texel more below the 0),
    // and less 5 % of that on every side.
    V2 start{83.0 * (glyph % 6), 136.0 * (glyph / 6)};
    // Example: glyph 7 starts at texel (83, 136); fraction (0, 0) maps to (87.1, 142.75) / 512 in
    // the 512-texel atlas.
    V2 size{82.0, glyph == 0 ? 134.5 : 135.0};
    V2 local{0.05 + 0.9 * fraction.x, 0.05 + 0.9 * fraction.y};
    return {(start.x + size.x * local.x) / 512.0, (start.y + size.y * local.y) / 512.0};
}

double atlasMedian(const AtlasImage& atlas, V2 texCoord)
{
    // Coordinates are clamped to [0.01, 0.99] and shifted half a texel so that texel centres fall
    // on whole numbers; the remainders fx and fy are the bilinear weights, and neighbours past the
    // edge repeat the edge texel. rgb holds three bytes per texel.
    V2 t{std::clamp(texCoord.x, 0.01, 0.99) * atlas.width - 0.5, std::clamp(texCoord.y, 0.01, 0.99) * atlas.height - 0.5};
    int x0 = int(std::floor(t.x)), y0 = int(std::floor(t.y));
    double fx = t.x - x0, fy = t.y - y0;
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, atlas.width - 1);
        y = std::clamp(y, 0, atlas.height - 1);
        return atlas.rgb[(static_cast<size_t>(y) * atlas.width + x) * 3 + c] / 255.0;
    };
    double m[3];
    for (int c = 0; c < 3; ++c)
        m[c] = (1 - fy) * ((1 - fx) * texel(x0, y0, c) + fx * texel(x0 + 1, y0, c)) +
               fy * ((1 - fx) * texel(x0, y0 + 1, c) + fx * texel(x0 + 1, y0 + 1, c));
    // Median of the three channels: (0.2, 0.6, 0.4) gives max(0.2, min(0.6, 0.4)) = 0.4.
    return std::max(std::min(m[0], m[1]), std::min(std::max(m[0], m[1]), m[2]));
}

// ----------------------------------------------------------- connections

Curve connectionCurve(V2 from, V2 to, double k)
{
    V2 d = to - from;
    // from and to must differ, since the normal divides by their distance.
    V2 normal = (1 / length(d)) * V2{-d.y, d.x};
    V2 mid = 0.5 * (from + to);
    // The control point sits off the midpoint along the left normal by k times the span; k 0 still
    // bends it by half a pixel. Example: (0, 0) to (100, 0) with k 0.5 puts it at (50, 50).
    V2 control = k == 0 ? mid + 0.5 * normal : mid + (k * length(d)) * normal;
    return {from, control, to};
}

V2 curvePoint(const Curve& c, double t)
{
    // de Casteljau
    V2 a = c.p0 + t * (c.p1 - c.p0);
    V2 b = c.p1 + t * (c.p2 - c.p1);
    return a + t * (b - a);
}

double curveDistance(const Curve& c, V2 q)
{
    // Dense scan, then a golden-section search around the best sample.
    const int samples = 256;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= samples; ++i) {
        double d = length(curvePoint(c, double(i) / samples) - q);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    // The search narrows only within one sample either side of the best of 257, and the final min
    // keeps the sampled distance if refinement lands farther away.
    double lo = std::max(0.0, (best - 1.0) / samples), hi = std::min(1.0, (best + 1.0) / samples);
    const double phi = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 60; ++i) {
        double m1 = hi - phi * (hi - lo), m2 = lo + phi * (hi - lo);
        if (length(curvePoint(c, m1) - q) < length(curvePoint(c, m2) - q))
            hi = m2;
        else
            lo = m1;
    }
    return std::min(bestD, length(curvePoint(c, (lo + hi) / 2) - q));
}

double distanceFromEnd(const Curve& c, V2 q)
{
    // Returns the arc length from the curve point nearest q to the end p2, from a cumulative table
    // of chord lengths.
    auto at = [&](double t) { return length(q - curvePoint(c, t)); };
    // Curve length measured over 50 chords.
    std::vector<double> table(51, 0.0);
    for (int i = 1; i <= 50; ++i)
        table[i] = table[i - 1] + length(curvePoint(c, i / 50.0) - curvePoint(c, (i - 1) / 50.0));

    // Nearest of 51 samples (first wins a tie), then six bracket halvings.
    double t = 0, best = 1e10;
    for (int i = 0; i <= 50; ++i)
        if (at(i / 50.0) < best) {
            best = at(i / 50.0);
            t = i / 50.0;
        }
    // The bracket spans one sample each side; each step takes mid as t only if nearer, then halves
    // the bracket toward the quarter point nearer q.
    double lo = std::max(0.0, t - 0.02), hi = std::min(1.0, t + 0.02);
    for (int i = 0; i < 6; ++i) {
        double mid = (lo + hi) / 2;
        if (at(mid) < at(t))
            t = mid;
        (at((lo + mid) / 2) < at((mid + hi) / 2) ? hi : lo) = mid;
    }

    // Example: t = 0.5 gives floor 25, equal to 25/50, so piece 24 with u = 1, and the spline then
    // returns exactly table[25].
    int piece = std::clamp(static_cast<int>(std::floor(t * 50)), 0, 49);
    if (piece > 0 && t == piece / 50.0)
        --piece; // a sample point belongs to the piece that ends there
    double u = t * 50 - piece;
    double s;
    // The end pieces lack a neighbour on one side and interpolate the table linearly; inner pieces
    // use a Catmull-Rom spline through four table entries.
    if (piece == 0 || piece == 49) {
        s = table[piece] + u * (table[piece + 1] - table[piece]);
    } else {
        double p0 = table[piece - 1], p1 = table[piece], p2 = table[piece + 1], p3 = table[piece + 2];
        s = 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                   (3 * p1 - p0 - 3 * p2 + p3) * u * u * u);
    }
    return table[50] - s;
}

bool inDash(double fromEnd, double dash, double gap)
{
    // Distances round to whole pixels and the pattern runs from the end: dash, then gap,
    // repeating. Example: dash 10, gap 10: 25 gives 25 − 20 = 5 < 10, drawn; 14.6 rounds to 15,
    // not drawn.
    double e = std::round(fromEnd);
    double period = dash + gap;
    return e < dash || e - std::floor(e / period) * period < dash;
}

ArrowHead arrowHead(const Curve& c, const Uniforms& u)
{
    double t = u.arrowPosition;
    // The Bézier derivative at t; the tip lies on the curve, the base arrowSize back along the
    // unit tangent, the barbs arrowSize × arrowAngle to each side. Example: size 15, angle 0.5
    // puts the barbs 7.5 either side of a base 15 behind the tip.
    V2 tangent = 2 * (1 - t) * (c.p1 - c.p0) + (2 * t) * (c.p2 - c.p1);
    V2 g = (1 / length(tangent)) * tangent;
    V2 side = V2{-g.y, g.x};
    V2 tip = curvePoint(c, t);
    V2 base = tip - double(u.arrowSize) * g;
    double half = double(u.arrowSize) * u.arrowAngle;
    return {tip, base - half * side, base + half * side};
}

double arrowCoverage(const ArrowHead& h, V2 q, const Uniforms& u)
{
    double toBarbs = std::min(segmentDistance(q, h.tip, h.left), segmentDistance(q, h.tip, h.right));
    // An open head strokes just the two barbs at the line thickness.
    if (!u.arrowFilled)
        return softCoverage(toBarbs, u.lineThickness);
    auto cross = [](V2 a, V2 b) { return a.x * b.y - a.y * b.x; };
    double c1 = cross(h.right - h.tip, q - h.tip);
    double c2 = cross(h.left - h.right, q - h.right);
    double c3 = cross(h.tip - h.left, q - h.left);
    // Inside the triangle all three cross products share a sign, whichever way the barbs wind;
    // outside, a one-pixel soft edge follows the barbs and the base.
    bool inside = (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
    if (inside)
        return 1;
    return softCoverage(std::min(toBarbs, segmentDistance(q, h.left, h.right)), 1.0);
}

namespace {

// Distance from q to the triangle of the curve's control points, which holds
// the whole curve: no point of the curve is nearer.
double hullDistance(const Curve& c, V2 q)
{
    auto cross = [](V2 a, V2 b) { return a.x * b.y - a.y * b.x; };
    double c1 = cross(c.p1 - c.p0, q - c.p0), c2 = cross(c.p2 - c.p1, q - c.p1), c3 = cross(c.p0 - c.p2, q - c.p2);
    if ((c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0))
        return 0;
    return std::min({segmentDistance(q, c.p0, c.p1), segmentDistance(q, c.p1, c.p2), segmentDistance(q, c.p2, c.p0)});
}

} // namespace

double connectionCoverage(V2 from, V2 to, V2 q, const Uniforms& u)
{
    // Coincident ends draw nothing.
    if (from.x == to.x && from.y == to.y)
        return 0;
    Curve c = connectionCurve(from, to, u.curvature);
    // The stroke's ramp ends half a pixel beyond the thickness; the hull test
    // spares the search along curves that cannot reach that far.
    double reach = u.lineThickness + 0.5;
    double stroke = hullDistance(c, q) >= reach ? 0 : softCoverage(curveDistance(c, q), u.lineThickness);
    // Dashing removes only the stroke, so an arrow head still shows within a gap.
    if (u.dashEnabled && stroke > 0 && !inDash(distanceFromEnd(c, q), u.dashLength, u.gapLength))
        stroke = 0;
    double head = u.arrowEnabled ? arrowCoverage(arrowHead(c, u), q, u) : 0;
    return std::max(stroke, head);
}

// Type 0 chains the boxes and closes the ring from three on, type 1 joins the first to all others,
// type 2 joins every pair, type 3 grows a minimum spanning tree by Prim's method over at most the
// first 64 centres; other types give no edges. Example: four boxes of type 0 give (0,1), (1,2),
// (2,3), (3,0).
std::vector<std::pair<int, int>> connections(int type, const std::vector<V2>& centres)
{
    int n = boxLimit(centres.size());
    std::vector<std::pair<int, int>> out;
    if (n < 2)
        return out;
    switch (type) {
    case 0:
        for (int i = 0; i + 1 < n; ++i)
            out.push_back({i, i + 1});
        if (n >= 3)
            out.push_back({n - 1, 0});
        break;
    case 1:
        for (int i = 1; i < n; ++i)
            out.push_back({0, i});
        break;
    case 2:
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                out.push_back({i, j});
        break;
    case 3: {
        int m = std::min(n, 64);
        std::vector<bool> joined(m, false);
        joined[0] = true;
        for (int added = 1; added < m; ++added) {
            double best = 1e10;
            std::pair<int, int> edge{0, 0};
            // The next edge is the shortest from a joined centre to an unjoined one; only a
            // strictly shorter length replaces the first found, so ties go to the lowest indices.
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m && joined[i]; ++j)
                    if (!joined[j] && length(centres[j] - centres[i]) < best) {
                        best = length(centres[j] - centres[i]);
                        edge = {i, j};
                    }
            joined[edge.second] = true;
            out.push_back(edge);
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// ---------------------------------------------------------- whole pixels

Scene makeScene(const Frame& frame, const Uniforms& u, const Boxes& boxes, const AtlasCells& atlas)
{
    // Labels are laid out for every box whatever textEnabled says; links exist only with
    // linesEnabled.
    Scene s{&frame, u, {}, {}, {}, atlas, nullptr, {}};
    int n = boxLimit(boxes.size());
    std::vector<V2> centres;
    for (int k = 0; k < n; ++k) {
        s.boxes.push_back(boxGeometry(boxes[k], frame.width, frame.height));
        s.labels.push_back(labelLayout(boxes[k], frame.width, frame.height, u));
        centres.push_back(s.boxes.back().centre);
    }
    if (u.linesEnabled)
        for (auto [a, b] : connections(u.connectionType, centres))
            s.links.push_back({centres[a], centres[b]});
    // The curve lies within its control points' triangle, the stroke within
    // T + 0.5 of the curve, a head's coverage within T + 0.5 of its barbs
    // (1.5 of its sides when filled).
    const double strokeReach = u.lineThickness + 0.5;
    const double headReach = u.arrowFilled ? 1.5 : u.lineThickness + 0.5;
    for (const auto& [from, to] : s.links) {
        // A link with coincident ends keeps x0 above x1 and y0 above y1, so its bounds enclose no
        // point.
        Scene::Bounds b{1e300, 1e300, -1e300, -1e300};
        auto take = [&b](V2 p, double reach) {
            b.x0 = std::min(b.x0, p.x - reach);
            b.y0 = std::min(b.y0, p.y - reach);
            b.x1 = std::max(b.x1, p.x + reach);
            b.y1 = std::max(b.y1, p.y + reach);
        };
        if (from.x != to.x || from.y != to.y) {
            const Curve c = connectionCurve(from, to, u.curvature);
            for (V2 p : {c.p0, c.p1, c.p2})
                take(p, strokeReach);
            if (u.arrowEnabled) {
                const ArrowHead h = arrowHead(c, u);
                for (V2 p : {h.tip, h.left, h.right})
                    take(p, headReach);
            }
        }
        s.linkBounds.push_back(b);
    }
    return s;
}

Scene makeScene(const Frame& frame, const Uniforms& u, const Boxes& boxes, const AtlasImage& atlas)
{
    Scene s = makeScene(frame, u, boxes, std::nullopt);
    // Only a pointer to the atlas is stored, as with the frame.
    s.atlasImage = &atlas;
    return s;
}

double lineCoverage(const Scene& s, V2 p)
{
    double cover = 0;
    for (size_t i = 0; i < s.links.size(); ++i) {
        if (!s.linkMayReach(i, p))
            continue;
        // Lines take the largest coverage over the links linkMayReach does not rule out.
        cover = std::max(cover, connectionCoverage(s.links[i].first, s.links[i].second, p, s.u));
    }
    return cover;
}

Rgba labelColour(const Scene& s, V2 p)
{
    Rgba acc;
    if (!s.u.textEnabled)
        return acc;
    for (const LabelLayout& l : s.labels) {
        if (p.x < l.areaX0 || p.x >= l.areaX1 || p.y < l.areaY0 || p.y >= l.areaY1)
            continue;
        for (const GlyphBox& g : l.glyphs) {
            if (p.x < g.x0 || p.x >= g.x1 || p.y < g.y0 || p.y >= g.y1)
                continue;
            double sd = 0;
            // A real atlas is sampled at the pixel's place in the glyph box, synthetic cells give
            // one value per glyph, and with neither the opacity is 0.
            if (s.atlasImage)
                sd = atlasMedian(*s.atlasImage,
                                 glyphTexCoord(g.glyph, {(p.x - g.x0) / (g.x1 - g.x0), (p.y - g.y0) / (g.y1 - g.y0)}));
            else if (s.atlas)
                sd = (*s.atlas)[g.glyph];
            double o = s.atlasImage || s.atlas ? glyphOpacity(sd, s.u.textScale, g.glyph) : 0.0;
            const Vec4f& c = s.u.textColor;
            // Each glyph covering p scales the earlier ones by 1 − o and adds its colour and alpha
            // weighted by o².
            acc = {acc.r * (1 - o) + c[0] * o * o, acc.g * (1 - o) + c[1] * o * o,
                   acc.b * (1 - o) + c[2] * o * o, acc.a * (1 - o) + o * o};
        }
    }
    return acc;
}

Rgba shade(const Scene& s, int px, int py)
{
    const Uniforms& u = s.u;
    V2 p{px + 0.5, py + 0.5};

    Rgba base;
    // The base is transparent in alpha layer mode, the opaque grey key mask with showMask, else
    // the frame premultiplied by its alpha, scaled by the 16-bit multiplier: a 16-bit alpha of
    // 32768/65535 times 65535/32768 is 1.
    if (u.alphaLayerMode) {
        base = {0, 0, 0, 0};
    } else if (u.showMask) {
        double m = keyMask(keyDistance(*s.frame, px, py, u), u.threshold);
        base = {m, m, m, 1};
    } else {
        const Vec4f& t = s.frame->at(px, py);
        double k = u.multiplier16bit, a = t[0] * k;
        base = {t[1] * k * a, t[2] * k * a, t[3] * k * a, a};
    }

    // Layers bottom to top: fill, borders, lines, markers, labels.
    std::vector<Rgba> layers;
    auto solid = [](const Vec4f& c, double alpha) { return Rgba{c[0] * alpha, c[1] * alpha, c[2] * alpha, alpha}; };
    auto anyBox = [&](auto test) {
        return u.boxEnabled && std::any_of(s.boxes.begin(), s.boxes.end(), test);
    };
    // Fill needs boxes enabled, positive opacity and a box of positive size; borders need boxes
    // enabled only; markers draw at every box centre either way; lines are added only with two
    // boxes or more.
    if (u.fillOpacity > 0 && anyBox([&](const BoxGeometry& b) { return b.right > b.left && b.bottom > b.top && inFill(b, p); }))
        layers.push_back(solid(u.fillColor, double(u.fillColor[3]) * u.fillOpacity));
    if (anyBox([&](const BoxGeometry& b) { return inBorder(b, p, u); }))
        layers.push_back(solid(u.borderColor, u.borderColor[3]));
    if (s.boxes.size() > 1)
        layers.push_back(solid(u.lineColor, lineCoverage(s, p) * u.lineColor[3]));
    double marker = 0;
    if (u.markerEnabled)
        for (const BoxGeometry& b : s.boxes)
            marker = std::max(marker, markerCoverage(p, b.centre, u));
    layers.push_back(solid(u.markerColor, marker * u.markerColor[3]));
    layers.push_back(labelColour(s, p));

    Rgba g;
    // Premultiplied layers are composited bottom to top with the over operator; a layer of zero
    // alpha is skipped.
    for (const Rgba& l : layers) {
        if (l.a <= 0)
            continue;
        g = {g.r * (1 - l.a) + l.r, g.g * (1 - l.a) + l.g, g.b * (1 - l.a) + l.b, g.a + l.a * (1 - g.a)};
    }

    // In alpha layer mode only the overlay is returned, transparent where nothing drew; otherwise
    // the result is opaque.
    if (u.alphaLayerMode)
        return g.a > 0 ? g : base;
    if (g.a <= 0)
        return {base.r, base.g, base.b, 1};
    // over un-premultiplies the overlay, with alpha floored at 0.001, and mixes by g.a, giving
    // base × (1 − g.a) + c. Example: g.a 0.5, g.r 0.4, base 1 gives 0.9.
    auto over = [&](double b, double c) { return b + (c / std::max(0.001, g.a) - b) * g.a; };
    return {over(base.r, g.r), over(base.g, g.g), over(base.b, g.b), 1};
}

bool onLabelEdge(const Scene& s, V2 p)
{
    // Only labels whose area widened by one pixel holds p are tested; glyph edge lines count along
    // their full length, not only across the glyph.
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
    for (const LabelLayout& l : s.labels) {
        if (p.x < l.areaX0 - 1 || p.x > l.areaX1 + 1 || p.y < l.areaY0 - 1 || p.y > l.areaY1 + 1)
            continue; // every glyph box lies within its label's area
        if (near(p.x, l.areaX0) || near(p.x, l.areaX1) || near(p.y, l.areaY0) || near(p.y, l.areaY1))
            return true;
        for (const GlyphBox& g : l.glyphs)
            if (near(p.x, g.x0) || near(p.x, g.x1) || near(p.y, g.y0) || near(p.y, g.y1))
                return true;
    }
    return false;
}

bool onDashEnd(const Scene& s, V2 p)
{
    if (!s.u.dashEnabled)
        return false;
    for (size_t i = 0; i < s.links.size(); ++i) {
        const auto& [from, to] = s.links[i];
        if (!s.linkMayReach(i, p))
            continue;
        if (from.x == to.x && from.y == to.y)
            continue;
        const Curve c = connectionCurve(from, to, s.u.curvature);
        // Only points within the stroke's reach of a reachable link with distinct ends count.
        if (curveDistance(c, p) >= s.u.lineThickness + 0.5)
            continue;
        const double e = distanceFromEnd(c, p);
        // std::round in inDash flips at a fractional part of 0.5, so distances within 0.05 of that
        // are flagged.
        if (std::abs(e - std::floor(e) - 0.5) < 0.05)
            return true;
    }
    return false;
}

} // namespace overlay_model

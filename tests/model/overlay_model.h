#pragma once
// Reference model of the overlay program on the CPU, in double precision.
// It is built the other way round from the program: the per-box geometry
// (pixel rectangles, centres, label layouts, curves, arrow heads) is worked
// out once per frame, then pixels are answered from that geometry.
#include "overlay_inputs.h"

#include <string>
#include <utility>
#include <vector>

namespace overlay_model {

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(double s, V2 a) { return {s * a.x, s * a.y}; }
double dot(V2 a, V2 b);
double length(V2 a);

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// ---- keying
double keyDistance(const Frame& frame, int px, int py, const Uniforms& u);
// 1 when keyed, else 0; at Threshold 0 only an exact match is keyed.
double keyMask(double distance, double threshold);

// ---- boxes
struct BoxGeometry {
    double left, top, right, bottom; // pixels
    V2 centre;
};
BoxGeometry boxGeometry(const Vec4f& box, int width, int height);
bool inFill(const BoxGeometry& box, V2 p);
bool inBorder(const BoxGeometry& box, V2 p, const Uniforms& u);

// ---- markers
double segmentDistance(V2 p, V2 a, V2 b);
double softCoverage(double distance, double edge); // one-pixel ramp centred on edge
double markerCoverage(V2 p, V2 centre, const Uniforms& u);

// ---- labels
struct GlyphBox {
    int slot;
    int glyph; // 0..9 digits, 10 colon, 11 x, 12 y
    double x0, y0, x1, y1; // frame pixels, half-open
};
struct LabelLayout {
    std::string text; // e.g. "x:480 y:540"; the space is the empty slot
    double areaX0, areaY0, areaX1, areaY1;
    std::vector<GlyphBox> glyphs;
};
LabelLayout labelLayout(const Vec4f& box, int width, int height, const Uniforms& u);
// Opacity of a glyph pixel whose distance-field median is sd.
double glyphOpacity(double sd, double fontScale, int glyph);

// A decoded digit atlas: three 8-bit channels a texel, row 0 the image's top.
struct AtlasImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};
// Where a glyph box reads the atlas at a point `fraction` of its way across
// and down (each 0 to 1): within the glyph's cell, less a margin.
V2 glyphTexCoord(int glyph, V2 fraction);
// Median of the three channels at a texture coordinate, filtered bilinearly
// between texel centres and clamped to the edge, as the atlas texture is.
double atlasMedian(const AtlasImage& atlas, V2 texCoord);

// ---- connections
struct Curve {
    V2 p0, p1, p2;
};
Curve connectionCurve(V2 from, V2 to, double curvature);
V2 curvePoint(const Curve& c, double t);
double curveDistance(const Curve& c, V2 q);
// Distance along the curve from the end point to the pixel's nearest point,
// as the dash pattern measures it (before rounding).
double distanceFromEnd(const Curve& c, V2 q);
bool inDash(double distanceFromEnd, double dash, double gap);
struct ArrowHead {
    V2 tip, left, right;
};
ArrowHead arrowHead(const Curve& c, const Uniforms& u);
double arrowCoverage(const ArrowHead& h, V2 q, const Uniforms& u);
double connectionCoverage(V2 from, V2 to, V2 q, const Uniforms& u);
std::vector<std::pair<int, int>> connections(int type, const std::vector<V2>& centres);

// ---- whole pixels
struct Scene {
    const Frame* frame;
    Uniforms u;
    std::vector<BoxGeometry> boxes;
    std::vector<LabelLayout> labels;
    std::vector<std::pair<V2, V2>> links;
    AtlasCells atlas;
    const AtlasImage* atlasImage = nullptr; // when set, labels read it instead of `atlas`
    // Per link, a rectangle beyond which it covers nothing: its control
    // points and arrow head, widened by the stroke's and the head's reach.
    struct Bounds {
        double x0, y0, x1, y1;
    };
    std::vector<Bounds> linkBounds;

    // Whether link i may cover pixel centre p at all.
    bool linkMayReach(size_t i, V2 p) const
    {
        const Bounds& b = linkBounds[i];
        return !(p.x < b.x0 || p.x > b.x1 || p.y < b.y0 || p.y > b.y1);
    }
};
Scene makeScene(const Frame& frame, const Uniforms& u, const Boxes& boxes, const AtlasCells& atlas);
Scene makeScene(const Frame& frame, const Uniforms& u, const Boxes& boxes, const AtlasImage& atlas);
double lineCoverage(const Scene& s, V2 p);
Rgba labelColour(const Scene& s, V2 p);
// The program's output for pixel (px, py): premultiplied red, green, blue, alpha.
Rgba shade(const Scene& s, int px, int py);
// Whether pixel centre p lies within a hair of an edge of a glyph box or of a
// label's area, where float arithmetic may put it either side.
bool onLabelEdge(const Scene& s, V2 p);
// Whether pixel centre p lies on a dashed stroke where its distance from the
// end rounds within a hair of .5, so that a dash or a gap may win.
bool onDashEnd(const Scene& s, V2 p);

} // namespace overlay_model

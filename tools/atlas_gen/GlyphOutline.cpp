/*
 * Wraps a FreeType library and face for one font file and turns a character's glyph into
 * straight-edged polygons. FontFile owns both handles through a heap-allocated Handles, which the
 * constructor creates and the destructor releases. outline() loads the glyph unscaled and
 * unhinted. FT_Outline_Decompose then drives the Flattener callbacks, which append points to the
 * result's contours and sample each curve at evenly spaced parameters. The extents come from the
 * exact curves, not from the flattened polygons.
 */
#include "GlyphOutline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <stdexcept>

namespace atlas_gen {

struct FontFile::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

FontFile::FontFile(const std::string &path) : handles_(new Handles) {
    // A throwing constructor never runs the destructor, so each failure path frees what it has
    // already created.
    if (FT_Init_FreeType(&handles_->library) != 0) {
        delete handles_;
        throw std::runtime_error("FreeType cannot start");
    }
    if (FT_New_Face(handles_->library, path.c_str(), 0, &handles_->face) != 0) {
        // No face exists yet, so only the library is torn down.
        FT_Done_FreeType(handles_->library);
        delete handles_;
        throw std::runtime_error("cannot open font " + path);
    }
}

FontFile::~FontFile() {
    // The face is released before the library that created it.
    FT_Done_Face(handles_->face);
    FT_Done_FreeType(handles_->library);
    delete handles_;
}

int FontFile::unitsPerEm() const { return handles_->face->units_per_EM; }

namespace {

// last tracks the pen position, because the conic and cubic callbacks receive only their control
// and end points.
struct Flattener {
    GlyphOutline *out;
    int pieces;
    Point last;

    static Point P(const FT_Vector *v) { return {double(v->x), double(v->y)}; }

    void add(Point p) {
        out->contours.back().push_back(p);
        last = p;
    }

    static int MoveTo(const FT_Vector *to, void *user) {
        auto *self = static_cast<Flattener *>(user);
        // add() writes to contours.back(), so every contour must open with this move callback
        // before any line or curve arrives.
        self->out->contours.emplace_back();
        self->add(P(to));
        return 0;
    }
    static int LineTo(const FT_Vector *to, void *user) {
        static_cast<Flattener *>(user)->add(P(to));
        return 0;
    }
    static int ConicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
        auto *self = static_cast<Flattener *>(user);
        const Point p0 = self->last, p1 = P(control), p2 = P(to);
        // Starting at i = 1 skips t = 0, which equals last and is already stored. With 32 pieces,
        // 32 points are added and the final one is exactly the end point.
        for (int i = 1; i <= self->pieces; ++i) {
            const double t = double(i) / self->pieces, s = 1 - t;
            self->add({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x,
                       s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
        }
        return 0;
    }
    static int CubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
        auto *self = static_cast<Flattener *>(user);
        const Point p0 = self->last, p1 = P(c1), p2 = P(c2), p3 = P(to);
        for (int i = 1; i <= self->pieces; ++i) {
            const double t = double(i) / self->pieces, s = 1 - t;
            const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
            self->add({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                       a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        return 0;
    }
};

} // namespace

GlyphOutline FontFile::outline(char32_t character, int segmentsPerCurve) const {
    FT_Face face = handles_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 ||
        FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw std::runtime_error("the font has no outline for a needed character");

    GlyphOutline result;
    Flattener flattener{&result, segmentsPerCurve, {}};
    // Zero-initialising the funcs leaves shift and delta at zero, so coordinates reach the
    // callbacks unchanged.
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Flattener::MoveTo;
    funcs.line_to = &Flattener::LineTo;
    funcs.conic_to = &Flattener::ConicTo;
    funcs.cubic_to = &Flattener::CubicTo;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &flattener) != 0)
        throw std::runtime_error("cannot read a glyph outline");

    FT_BBox box;
    // FT_Outline_Get_BBox gives the true extents of the curves, which can be tighter than the
    // control points.
    FT_Outline_Get_BBox(&face->glyph->outline, &box);
    result.xMin = double(box.xMin);
    result.yMin = double(box.yMin);
    result.xMax = double(box.xMax);
    result.yMax = double(box.yMax);
    return result;
}

} // namespace atlas_gen

// A glyph's outline as closed polygons, read from a font through FreeType.
#pragma once

#include <string>
#include <vector>

namespace atlas_gen {

struct Point {
    double x = 0;
    double y = 0;
};

// Closed polygons in font units (y up); the last point joins the first.
struct GlyphOutline {
    std::vector<std::vector<Point>> contours;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // exact extents of the curves
};

class FontFile {
public:
    explicit FontFile(const std::string &path); // throws std::runtime_error
    ~FontFile();
    FontFile(const FontFile &) = delete;
    FontFile &operator=(const FontFile &) = delete;

    int unitsPerEm() const;
    // Unhinted outline of the character, its curves cut into straight pieces
    // of at most 1/segmentsPerCurve of each curve.
    GlyphOutline outline(char32_t character, int segmentsPerCurve) const;

private:
    struct Handles;
    Handles *handles_;
};

} // namespace atlas_gen

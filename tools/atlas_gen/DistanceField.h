// Signed distance from texel centres to a polygonal outline.
#pragma once

#include "GlyphOutline.h"

#include <vector>

namespace atlas_gen {

// The outline placed in a cell: cell x = offsetX + font x * scale,
// cell y = baselineY - font y * scale (y down).
struct Placement {
    double scale = 1;
    double offsetX = 0;
    double baselineY = 0;
};

// Distances in texels at the centres of a width x height cell, row-major,
// positive inside the outline (non-zero winding), negative outside.
std::vector<double> SignedDistances(const GlyphOutline &outline, const Placement &placement,
                                    int width, int height);

} // namespace atlas_gen

/*
 * Narrows the plug-in's side limit to the render context's texture size when that size is known.
 * It then checks a picture's width, height and area against the result.
 */
#include "PictureLimits.h"

#include <algorithm>

namespace corvane_render {

PictureLimits RendererLimits() {
    PictureLimits limits;
    const long texture = LargestTextureSide();
    if (texture > 0) limits.largest_side = std::min(limits.largest_side, texture);
    return limits;
}

std::string SizeProblem(uint64_t width, uint64_t height, const PictureLimits &limits) {
    const uint64_t side = uint64_t(limits.largest_side);
    // Width and height are compared before the product is formed. 6000x6000 is 36,000,000 pixels
    // and fits; 7000x6000 is 42,000,000 and fails on area, though each side fits.
    if (width <= side && height <= side && width * height <= limits.largest_area) return "";
    return "picture too large: " + std::to_string(width) + "x" + std::to_string(height) +
           " (largest here: " + std::to_string(side) + " pixels a side, " +
           std::to_string(limits.largest_area) + " pixels in all)";
}

} // namespace corvane_render

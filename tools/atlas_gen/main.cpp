// Writes the digit atlas: thirteen 83 x 136 cells (0-9, colon, x, y) in rows
// of six on a 512 x 512 RGB image, each holding the signed distance to its
// glyph's outline as 0.5 + d / 16 (d in texels, positive inside) in all three
// channels, so the median of the channels is that distance too.
//
//   atlas_gen <font.ttf> <out.png>

#include "DistanceField.h"
#include "GlyphOutline.h"
#include "PngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace atlas_gen;

constexpr int kAtlasSize = 512;
constexpr int kCellWidth = 83;
constexpr int kCellHeight = 136;
constexpr int kCellsPerRow = 6;
constexpr double kBaselineY = 100.0;
constexpr double kFieldRange = 16.0; // texels from 0 to 1 in a channel
constexpr int kSegmentsPerCurve = 32;

// One size for all glyphs. The layout was drawn for Arial, whose digits are
// taller and x-height lower than Liberation Sans'; at this size the flat-topped
// digits and the x-height miss it by the same amount (about 2.4 texels), the
// least any single size achieves.
constexpr double kPixelsPerEm = 130.23;

struct GlyphSlot {
    char32_t character;
    double targetLeft, targetRight; // horizontal extent the outline is centred on
};

constexpr GlyphSlot kGlyphs[] = {
    {U'0', 13.3, 73.1}, {U'1', 21.9, 55.7}, {U'2', 11.9, 72.5}, {U'3', 13.5, 73.3},
    {U'4', 9.6, 73.0},  {U'5', 13.3, 74.0}, {U'6', 12.8, 73.3}, {U'7', 14.1, 73.4},
    {U'8', 13.2, 73.5}, {U'9', 13.3, 73.5}, {U':', 19.5, 32.4}, {U'x', 9.3, 70.7},
    {U'y', 10.4, 70.5},
};

std::uint8_t Encode(double distance) {
    const double value = std::clamp(0.5 + distance / kFieldRange, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(value * 255.0));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font.ttf> <out.png>\n", argv[0]);
        return 2;
    }
    try {
        FontFile font(argv[1]);
        const double scale = kPixelsPerEm / font.unitsPerEm();
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 3, 0);

        for (int i = 0; i < static_cast<int>(std::size(kGlyphs)); ++i) {
            const GlyphSlot &slot = kGlyphs[i];
            const GlyphOutline outline = font.outline(slot.character, kSegmentsPerCurve);
            Placement placement;
            placement.scale = scale;
            placement.baselineY = kBaselineY;
            placement.offsetX =
                (slot.targetLeft + slot.targetRight) / 2 - (outline.xMin + outline.xMax) / 2 * scale;

            const std::vector<double> field = SignedDistances(outline, placement, kCellWidth, kCellHeight);
            const int cellX = kCellWidth * (i % kCellsPerRow), cellY = kCellHeight * (i / kCellsPerRow);
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    const std::uint8_t value = Encode(field[static_cast<std::size_t>(y) * kCellWidth + x]);
                    std::uint8_t *texel =
                        &rgb[(static_cast<std::size_t>(cellY + y) * kAtlasSize + cellX + x) * 3];
                    texel[0] = texel[1] = texel[2] = value;
                }
            }
            std::printf("glyph %d: x %.2f to %.2f, y %.2f to %.2f\n", i,
                        placement.offsetX + outline.xMin * scale, placement.offsetX + outline.xMax * scale,
                        kBaselineY - outline.yMax * scale, kBaselineY - outline.yMin * scale);
        }

        if (!WriteRgbPng(argv[2], kAtlasSize, kAtlasSize, rgb)) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// The committed digit atlas against what the overlay program relies on.
#include "DigitAtlasData.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kCellW = 83, kCellH = 136;

std::vector<std::uint8_t> ReadFile(const char *path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

class DigitAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        file = ReadFile(CORVANE_ATLAS_PNG_FILE);
        ASSERT_GT(file.size(), 33u);
        int w = 0, h = 0, channels = 0;
        stbi_uc *pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &channels, 3);
        ASSERT_NE(pixels, nullptr);
        rgb.assign(pixels, pixels + std::size_t(w) * h * 3);
        stbi_image_free(pixels);
        ASSERT_EQ(w, kSize);
        ASSERT_EQ(h, kSize);
    }

    const std::uint8_t *texel(int x, int y) const { return &rgb[(std::size_t(y) * kSize + x) * 3]; }
    float median(int x, int y) const {
        const std::uint8_t *t = texel(x, y);
        const int m = std::max(std::min(t[0], t[1]), std::min(std::max(t[0], t[1]), t[2]));
        return m / 255.0f;
    }

    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> rgb;
};

TEST_F(DigitAtlas, HeaderIs512SquareRgb8NotInterlaced) {
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(signature, signature + 8, file.begin()));
    const std::uint8_t *ihdr = file.data() + 8;
    EXPECT_EQ(BigEndian32(ihdr), 13u);
    EXPECT_EQ(std::string(ihdr + 4, ihdr + 8), "IHDR");
    EXPECT_EQ(BigEndian32(ihdr + 8), 512u);
    EXPECT_EQ(BigEndian32(ihdr + 12), 512u);
    EXPECT_EQ(ihdr[16], 8);  // bits per channel
    EXPECT_EQ(ihdr[17], 2);  // colour type: RGB, no alpha
    EXPECT_EQ(ihdr[18], 0);  // deflate
    EXPECT_EQ(ihdr[19], 0);  // adaptive filtering
    EXPECT_EQ(ihdr[20], 0);  // not interlaced
}

TEST_F(DigitAtlas, EmbeddedBytesAreTheCommittedFile) {
    ASSERT_EQ(arial_digit_atlas_png_len, file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), arial_digit_atlas_png));
}

// What the texture is made from: four channels, every alpha 1.
TEST_F(DigitAtlas, EmbeddedImageDecodesToOpaqueRgba) {
    int w = 0, h = 0, channels = 0;
    stbi_uc *pixels =
        stbi_load_from_memory(arial_digit_atlas_png, int(arial_digit_atlas_png_len), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(channels, 3);
    bool opaque = true;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
        opaque = opaque && pixels[i * 4 + 3] == 255;
    EXPECT_TRUE(opaque);
    stbi_image_free(pixels);
}

TEST_F(DigitAtlas, EverythingOutsideTheCellsIsZero) {
    int nonZero = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inCell = (y < 2 * kCellH && x < 6 * kCellW) || (y < 3 * kCellH && x < kCellW);
            if (!inCell && (texel(x, y)[0] | texel(x, y)[1] | texel(x, y)[2]) != 0)
                ++nonZero;
        }
    EXPECT_EQ(nonZero, 0);
}

struct Extents {
    double left, right, top, bottom;
};

// Outline extents as the table of the layout gives them, in texels from the
// cell's top-left corner, glyphs 0-9, colon, x, y.
const Extents kLayout[13] = {
    {13.3, 73.1, 8.0, 101.5}, {21.9, 55.7, 8.0, 100.0}, {11.9, 72.5, 8.0, 100.0}, {13.5, 73.3, 8.0, 101.6},
    {9.6, 73.0, 8.4, 100.0},  {13.3, 74.0, 9.6, 101.5}, {12.8, 73.3, 8.0, 101.5}, {14.1, 73.4, 9.5, 100.0},
    {13.2, 73.5, 8.0, 101.5}, {13.3, 73.5, 8.0, 101.5}, {19.5, 32.4, 33.6, 100.0}, {9.3, 70.7, 33.6, 100.0},
    {10.4, 70.5, 33.6, 126.9},
};

// Our typeface (Liberation Sans) is Arial's metric twin, not its copy: its
// flat-topped digits are 2.4 texels shorter and its x-height 2.4 texels
// taller at the one size used, and its 1 has a foot that Arial's lacks.
constexpr double kExtentTolerance = 2.5;
constexpr double kFootedOneTolerance = 12.0;
constexpr double kBaselineTolerance = 0.1;

class GlyphCells : public DigitAtlas {
protected:
    // Where the median crosses 0.5 between neighbouring texel centres,
    // interpolated linearly, as the extremes in x and y over the cell.
    Extents contourExtents(int glyph) const {
        const int cx = kCellW * (glyph % 6), cy = kCellH * (glyph / 6);
        Extents e{1e9, -1e9, 1e9, -1e9};
        auto crossing = [](float a, float b) { return (0.5 - a) / (double(b) - a); };
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x + 1 < kCellW; ++x) {
                const float a = median(cx + x, cy + y), b = median(cx + x + 1, cy + y);
                if ((a - 0.5f) * (b - 0.5f) < 0 || (a == 0.5f) != (b == 0.5f)) {
                    const double at = x + 0.5 + crossing(a, b);
                    e.left = std::min(e.left, at);
                    e.right = std::max(e.right, at);
                }
            }
        for (int x = 0; x < kCellW; ++x)
            for (int y = 0; y + 1 < kCellH; ++y) {
                const float a = median(cx + x, cy + y), b = median(cx + x, cy + y + 1);
                if ((a - 0.5f) * (b - 0.5f) < 0 || (a == 0.5f) != (b == 0.5f)) {
                    const double at = y + 0.5 + crossing(a, b);
                    e.top = std::min(e.top, at);
                    e.bottom = std::max(e.bottom, at);
                }
            }
        return e;
    }
};

TEST_F(GlyphCells, OutlinesMatchTheLayout) {
    for (int glyph = 0; glyph < 13; ++glyph) {
        SCOPED_TRACE("glyph " + std::to_string(glyph));
        const Extents e = contourExtents(glyph), want = kLayout[glyph];
        const double horizontal = glyph == 1 ? kFootedOneTolerance : kExtentTolerance;
        EXPECT_NEAR(e.left, want.left, horizontal);
        EXPECT_NEAR(e.right, want.right, horizontal);
        EXPECT_NEAR(e.top, want.top, kExtentTolerance);
        // Glyphs resting on the baseline end exactly there; the rest overshoot.
        EXPECT_NEAR(e.bottom, want.bottom, want.bottom == 100.0 ? kBaselineTolerance : kExtentTolerance);
        // The part of the cell a glyph box shows holds the whole outline.
        EXPECT_GT(e.left, 4.1);
        EXPECT_LT(e.right, 77.9);
        EXPECT_GT(e.top, 6.75);
        EXPECT_LT(e.bottom, 127.775);
    }
}

// 0.5 + d / 16: a 16-texel ramp across an edge, about 0.875 in a stroke's
// middle, and 0 beyond 8 texels outside.
TEST_F(GlyphCells, FieldEncodesSignedDistanceOver16Texels) {
    float highest = 0;
    for (int y = 0; y < 3 * kCellH; ++y)
        for (int x = 0; x < 6 * kCellW; ++x)
            highest = std::max(highest, median(x, y));
    // Where strokes join the field runs up to a texel deeper than in a
    // stroke's middle.
    EXPECT_LE(highest, 0.5f + 7.0f / 16);

    for (int glyph = 0; glyph < 13; ++glyph) {
        const int cx = kCellW * (glyph % 6), cy = kCellH * (glyph / 6);
        for (auto [x, y] : {std::pair{0, 0}, {kCellW - 1, 0}, {0, kCellH - 1}, {kCellW - 1, kCellH - 1}})
            EXPECT_EQ(median(cx + x, cy + y), 0.0f) << "glyph " << glyph;
    }

    // Across the left edge of the 1's stem, halfway up: rising 1/16 a texel.
    const int row = 60;
    int edge = 0;
    while (edge + 1 < kCellW && !(median(kCellW + edge, row) < 0.5f && median(kCellW + edge + 1, row) >= 0.5f))
        ++edge;
    ASSERT_LT(edge + 1, kCellW);
    for (int k = -5; k < 5; ++k) {
        const float slope = median(kCellW + edge + k + 1, row) - median(kCellW + edge + k, row);
        EXPECT_NEAR(slope, 1.0f / 16, 1.5f / 255) << "texel " << edge + k;
    }
    // The stem, about 12 texels wide, peaks near 0.875.
    float stem = 0;
    for (int x = 0; x < kCellW; ++x)
        stem = std::max(stem, median(kCellW + x, row));
    EXPECT_NEAR(stem, 0.875f, 1.0f / 32);
}

} // namespace

// corvane-render's picture handling: reading, size limits, the host depth conversions, PNG writing.
#include "Convert.h"
#include "ImageRead.h"
#include "PngWrite.h"
#include "SampleScene.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using corvane_render::Image;
using corvane_test::Depth;
using render_tool_test::PngPicture;
using render_tool_test::ScratchDir;
using render_tool_test::WriteJpeg;
using render_tool_test::WritePng;
using render_tool_test::WriteText;

namespace {

// Holds a sample value v at depth bits, with the results To8 and To16 must give for it.
struct SampleCase {
    uint16_t v;
    int bits;
    uint8_t as8;
    uint16_t as16;
};

TEST(RenderToolConvert, SamplesAtEachDepth) {
    // To16 maps to a host scale where white is 32768. So 255 at 8 bits gives 32768, and 128 gives
    // 128*32768/255 ≈ 16448.25, rounded to 16448. At 16 bits, 128 gives 64 for To16, but
    // 128*255/65535 ≈ 0.498 rounds to 0 for To8.
    const SampleCase cases[] = {
        {0, 8, 0, 0},          {255, 8, 255, 32768},     {128, 8, 128, 16448}, // 16448.25
        {1, 8, 1, 129},        {0, 16, 0, 0},            {65535, 16, 255, 32768},
        {32768, 16, 128, 16384}, {257, 16, 1, 129},      {128, 16, 0, 64},
    };
    for (const SampleCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " of " + std::to_string(c.bits) + " bits");
        EXPECT_EQ(corvane_render::To8(c.v, c.bits), c.as8);
        EXPECT_EQ(corvane_render::To16(c.v, c.bits), c.as16);
        // ToFloat is checked against plain division, so white is 1.0 at both depths.
        EXPECT_FLOAT_EQ(corvane_render::ToFloat(c.v, c.bits), float(c.v) / (c.bits == 16 ? 65535.f : 255.f));
    }
}

// From16 doubles host samples and clamps at 65535, so 16384 gives 32768 and anything above 32768
// gives white. FromFloat clamps to 0..1 and sends NaN to 0. 0.5*65535 = 32767.5 rounds up to
// 32768.
TEST(RenderToolConvert, HostSamplesBackToPng) {
    EXPECT_EQ(corvane_render::From16(32768), 65535); // host white is PNG white
    EXPECT_EQ(corvane_render::From16(40000), 65535); // never above white
    EXPECT_EQ(corvane_render::From16(0), 0);
    EXPECT_EQ(corvane_render::From16(16384), 32768);
    EXPECT_EQ(corvane_render::FromFloat(1.f), 65535);
    EXPECT_EQ(corvane_render::FromFloat(1.5f), 65535);
    EXPECT_EQ(corvane_render::FromFloat(-0.25f), 0);
    EXPECT_EQ(corvane_render::FromFloat(std::nanf("")), 0);
    EXPECT_EQ(corvane_render::FromFloat(0.5f), 32768);
}

// Image stores r, g, b, a, while an 8-bit world stores each pixel as alpha, red, green, blue.
// Row(1) + 2*4 addresses x = 2 at four bytes a pixel. The 16-bit world's samples equal To16 of the
// 8-bit values, so its scale is the host's.
TEST(RenderToolConvert, WorldsHoldAlphaRedGreenBlueInMemoryOrder) {
    Image image = corvane_render::BlankImage(3, 2, 8);
    uint16_t *p = image.At(2, 1);
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40; // r, g, b, a
    auto w8 = corvane_render::ToWorld(image, Depth::Bits8, 12);
    const uint8_t *bytes = w8->Row(1) + 2 * 4;
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[1], 10);
    EXPECT_EQ(bytes[2], 20);
    EXPECT_EQ(bytes[3], 30);
    auto w16 = corvane_render::ToWorld(image, Depth::Bits16);
    EXPECT_EQ(w16->At16(2, 1).alpha, corvane_render::To16(40, 8));
    EXPECT_EQ(w16->At16(2, 1).blue, corvane_render::To16(30, 8));
    auto wf = corvane_render::ToWorld(image, Depth::Float32);
    EXPECT_FLOAT_EQ(wf->AtF(2, 1).green, 20.f / 255.f);
}

// Each source depth through each host depth and back; 8-bit worlds give 8-bit images.
TEST(RenderToolConvert, RoundTripsThroughEveryDepth) {
    // The expected value rescales each source sample to the result's depth. The tolerance is zero
    // only for an 8-bit source through an 8-bit world, where nothing is rescaled; every other path
    // crosses a different scale and may be off by one step.
    for (int bits : {8, 16}) {
        const Image source = render_tool_test::Pattern(37, 11, bits);
        for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Float32}) {
            SCOPED_TRACE(std::to_string(bits) + "-bit source, depth " + std::to_string(int(depth)));
            const Image back = corvane_render::FromWorld(*corvane_render::ToWorld(source, depth));
            ASSERT_EQ(back.width, 37);
            ASSERT_EQ(back.height, 11);
            ASSERT_EQ(back.bits, depth == Depth::Bits8 ? 8 : 16);
            for (size_t i = 0; i < source.rgba.size(); ++i) {
                const double expected = double(source.rgba[i]) / (bits == 16 ? 65535.0 : 255.0) *
                                        (back.bits == 16 ? 65535.0 : 255.0);
                // 16-bit host samples have 32769 steps: one PNG step of error at most.
                ASSERT_NEAR(back.rgba[i], expected, depth == Depth::Bits8 && bits == 8 ? 0.0 : 1.0) << i;
            }
            EXPECT_EQ(back.At(0, 0)[0], back.bits == 16 ? 65535 : 255); // white stays white
        }
    }
}

// Pattern spans the full range, and its alpha is mostly below opaque. Exact equality therefore
// shows that writer and reader agree on depth and channel order, and that no sample is changed by
// its alpha.
TEST(RenderToolPng, DecodesToWhatWasWritten) {
    ScratchDir dir;
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const Image image = render_tool_test::Pattern(53, 17, bits);
        const std::string path = dir / ("p" + std::to_string(bits) + ".png");
        corvane_render::WritePng(path, image);
        const Image back = corvane_render::ReadImage(path);
        EXPECT_EQ(back.width, 53);
        EXPECT_EQ(back.height, 17);
        EXPECT_EQ(back.bits, bits);
        EXPECT_EQ(back.rgba, image.rgba);
    }
}

// Covers a single column, a single row and a single pixel, each at 16 bits, each in a fresh
// folder.
TEST(RenderToolPng, OneRowAndOneColumn) {
    for (auto [w, h] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
        const Image image = render_tool_test::Pattern(w, h, 16);
        ScratchDir dir;
        corvane_render::WritePng(dir / "x.png", image);
        EXPECT_EQ(corvane_render::ReadImage(dir / "x.png").rgba, image.rgba);
    }
}

// A zero-width image is refused when encoding. Writing under /proc fails, and the message must
// open with the quoted path followed by a colon.
TEST(RenderToolPng, RefusesEmptyImagesAndUnwritablePlaces) {
    EXPECT_THROW(corvane_render::EncodePng(corvane_render::BlankImage(0, 4, 8)), std::runtime_error);
    try {
        corvane_render::WritePng("/proc/corvane-test.png", corvane_render::BlankImage(2, 2, 8));
        FAIL() << "wrote into /proc";
    } catch (const std::runtime_error &e) {
        // rfind from position 0 can match only at the start, making this a starts-with check. The
        // system's reason after the colon is left unchecked.
        EXPECT_EQ(std::string(e.what()).rfind("cannot write '/proc/corvane-test.png': ", 0), 0u) << e.what();
    }
}

// Every layout a PNG or JPEG file can have, decoded to RGBA.
struct DecodeCase {
    const char *name;
    // write creates the file at the given path. bits is the depth ReadImage must report, and
    // tolerance is how far each of the first eight samples may differ.
    std::function<void(const std::string &path)> write;
    int bits;
    std::vector<uint16_t> rgba; // the first two pixels
    int tolerance;              // JPEG is lossy
};

// Concatenates times copies of pixel. For example, Repeat({5,6,7}, 81) gives 243 bytes, one 9x9
// RGB image.
std::vector<uint8_t> Repeat(std::vector<uint8_t> pixel, size_t times) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// Sets only the header fields and rows. Palette, trns and interlacing are left for the caller to
// set.
PngPicture Png(int w, int h, int depth, int type, std::vector<uint8_t> rows) {
    PngPicture picture;
    picture.width = w, picture.height = h;
    picture.bit_depth = depth, picture.color_type = type;
    picture.rows = std::move(rows);
    return picture;
}

// For Grey2Bit, 0x70 packs levels 1 and 3 in its top bits, and scaling by 255/3 gives 85 and 255.
// For Grey16, the bytes are big-endian pairs. In every PNG case without trns, alpha comes out
// opaque at the file's depth.
const DecodeCase kDecodeCases[] = {
    {"Grey8", [](const std::string &p) { WritePng(p, Png(2, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 200})); }, 8,
     {0, 0, 0, 255, 200, 200, 200, 255}, 0},
    {"Grey2Bit", [](const std::string &p) { WritePng(p, Png(2, 1, 2, PNG_COLOR_TYPE_GRAY, {0x70})); }, 8,
     {85, 85, 85, 255, 255, 255, 255, 255}, 0},
    {"Grey16", [](const std::string &p) { WritePng(p, Png(2, 1, 16, PNG_COLOR_TYPE_GRAY, {0x12, 0x34, 0xFF, 0xFE})); },
     16, {0x1234, 0x1234, 0x1234, 65535, 0xFFFE, 0xFFFE, 0xFFFE, 65535}, 0},
    {"GreyWithTransparentLevel",
     [](const std::string &p) {
         PngPicture s = Png(2, 1, 8, PNG_COLOR_TYPE_GRAY, {7, 9});
         // For grey images, trns is a two-byte big-endian level, here 9. So the second pixel
         // becomes transparent and the first stays opaque.
         s.trns = {0, 9};
         WritePng(p, s);
     },
     8, {7, 7, 7, 255, 9, 9, 9, 0}, 0},
    {"GreyAlpha", [](const std::string &p) { WritePng(p, Png(2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {10, 20, 30, 40})); },
     8, {10, 10, 10, 20, 30, 30, 30, 40}, 0},
    {"Rgb", [](const std::string &p) { WritePng(p, Png(2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6})); }, 8,
     {1, 2, 3, 255, 4, 5, 6, 255}, 0},
    {"Rgba16",
     [](const std::string &p) {
         // The big-endian pairs 0,1 read as 1 and 1,0 as 256. A 16-bit file keeps 16-bit samples
         // without rescaling.
         WritePng(p, Png(2, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {0, 1, 0, 2, 0, 3, 0, 4, 1, 0, 2, 0, 3, 0, 4, 0}));
     },
     16, {1, 2, 3, 4, 256, 512, 768, 1024}, 0},
    {"PaletteWithTransparency",
     [](const std::string &p) {
         // At 4 bits, 0x10 holds two indices: the high nibble makes pixel 0 entry 1, and the low
         // nibble makes pixel 1 entry 0.
         PngPicture s = Png(2, 1, 4, PNG_COLOR_TYPE_PALETTE, {0x10});
         s.palette = {200, 40, 90, 1, 2, 3};
         // Entry 0 gets alpha 255 and entry 1 gets 128, so pixel 0 decodes to 1, 2, 3, 128 and
         // pixel 1 to 200, 40, 90, 255.
         s.trns = {255, 128};
         WritePng(p, s);
     },
     8, {1, 2, 3, 128, 200, 40, 90, 255}, 0},
    {"Interlaced",
     [](const std::string &p) {
         PngPicture s = Png(9, 9, 8, PNG_COLOR_TYPE_RGB, Repeat({5, 6, 7}, 81));
         // Byte 3 is the red sample of pixel (1,0), since each pixel takes three bytes.
         s.rows[3] = 50; // pixel (1, 0) lies in a later pass than pixel (0, 0)
         s.interlaced = true;
         WritePng(p, s);
     },
     8, {5, 6, 7, 255, 50, 6, 7, 255}, 0},
    {"JpegRgb", [](const std::string &p) { WriteJpeg(p, 16, 16, 3, Repeat({200, 40, 90}, 256)); }, 8,
     {200, 40, 90, 255, 200, 40, 90, 255}, 3},
    {"JpegGrey", [](const std::string &p) { WriteJpeg(p, 16, 16, 1, Repeat({77}, 256)); }, 8,
     {77, 77, 77, 255, 77, 77, 77, 255}, 1},
    // Inverted inks: 255 - cyan 55, magenta 215, yellow 165, no black → red 200, green 40, blue 90.
    {"JpegCmyk", [](const std::string &p) { WriteJpeg(p, 16, 16, 4, Repeat({200, 40, 90, 255}, 256)); }, 8,
     {200, 40, 90, 255, 200, 40, 90, 255}, 3},
};

// Test listings show the case's name, not its bytes.
void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }

class RenderToolDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(RenderToolDecode, BecomesRgba) {
    const DecodeCase &c = GetParam();
    ScratchDir dir;
    // The file has no extension, so ReadImage must tell PNG from JPEG by its content.
    c.write(dir / "picture");
    const Image image = corvane_render::ReadImage(dir / "picture");
    ASSERT_EQ(image.bits, c.bits);
    // Guards the indexing below. Only the first two pixels are compared.
    ASSERT_GE(image.rgba.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(image.rgba[i], c.rgba[i], c.tolerance) << "sample " << i;
}

// The fourth argument names each instance after its case, so results read as
// Layouts/RenderToolDecode.BecomesRgba/Grey8.
INSTANTIATE_TEST_SUITE_P(Layouts, RenderToolDecode, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

// Each kind of unreadable path has its own message. A missing file carries the system's text,
// wrong content gets the format message, and folders, FIFOs and devices are named by kind. Opening
// a FIFO for reading blocks until a writer appears, and nothing here ever writes to pipe.png.
TEST(RenderToolRead, NamesWhatCannotBeRead) {
    ScratchDir dir;
    WriteText(dir / "notes.png", "not a picture");
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    const struct {
        std::string path, message;
    } cases[] = {
        {dir / "missing.png", "cannot read '" + (dir / "missing.png") + "': No such file or directory"},
        {dir / "notes.png", "'" + (dir / "notes.png") + "' is not a PNG or JPEG image we can read"},
        {dir.path(), "cannot read '" + dir.path() + "': it is a folder"},
        {dir / "pipe.png", "cannot read '" + (dir / "pipe.png") + "': it is a FIFO, not a regular file"},
        {"/dev/zero", "cannot read '/dev/zero': it is a device, not a regular file"},
    };
    for (const auto &c : cases) {
        try {
            corvane_render::ReadImage(c.path);
            ADD_FAILURE() << "read " << c.path;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Refused from the header: a 16000 x 16000 file of a few bytes allocates nothing large.
TEST(RenderToolRead, RefusesPicturesBeyondTheLimitsFromTheHeader) {
    // The PNG has a valid header but an empty IDAT, so only its size can refuse it. The JPEG is
    // 8x300 grey built from 2400 bytes.
    ScratchDir dir;
    std::vector<uint8_t> png = render_tool_test::PngSignature();
    render_tool_test::AppendChunk(png, "IHDR", render_tool_test::Ihdr(300, 20, 8, PNG_COLOR_TYPE_RGB));
    render_tool_test::AppendChunk(png, "IDAT", {});
    render_tool_test::WriteBytes(dir / "wide.png", png);
    WriteJpeg(dir / "tall.jpg", 8, 300, 1, Repeat({1}, 8 * 300));
    corvane_render::PictureLimits limits;
    // With a side limit of 256 and an area limit of 1000, 300x20 is too wide and 8x300 too tall.
    limits.largest_side = 256;
    limits.largest_area = 1000;
    const struct {
        std::string file, message;
    } cases[] = {
        {"wide.png", "picture too large: 300x20 (largest here: 256 pixels a side, 1000 pixels in all)"},
        {"tall.jpg", "picture too large: 8x300 (largest here: 256 pixels a side, 1000 pixels in all)"},
    };
    for (const auto &c : cases) {
        try {
            corvane_render::ReadImage(dir / c.file, limits);
            ADD_FAILURE() << "read " << c.file;
        } catch (const std::runtime_error &e) {
            // ReadImage prefixes the message with the quoted path. SizeProblem alone gives the
            // bare text, or an empty string when the size is allowed.
            EXPECT_EQ(std::string(e.what()), "'" + (dir / c.file) + "': " + c.message);
        }
    }
    // With a 300 side limit, 30x34 fits each side but its area of 1020 exceeds 1000, so area alone
    // refuses it. 300x3 sits exactly at the side limit with area 900 and passes, so the side limit
    // is inclusive.
    limits.largest_side = 300;
    EXPECT_EQ(corvane_render::SizeProblem(30, 34, limits),
              "picture too large: 30x34 (largest here: 300 pixels a side, 1000 pixels in all)");
    EXPECT_EQ(corvane_render::SizeProblem(300, 3, limits), "");
}

// Every pixel of the sample scene must be fully opaque. More than 20000 pixels must be pure blue,
// and more than half the frame must be dark.
TEST(RenderToolSample, BlueShapesOnADarkBackground) {
    const Image s = corvane_render::SampleScene();
    ASSERT_EQ(s.width, 960);
    ASSERT_EQ(s.height, 540);
    size_t blue = 0, dark = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint16_t *p = s.At(x, y);
            EXPECT_EQ(p[3], 255);
            if (p[0] == 0 && p[1] == 0 && p[2] == 255) ++blue;
            if (p[0] < 60 && p[1] < 60 && p[2] < 80) ++dark;
        }
    EXPECT_GT(blue, 20000u);
    EXPECT_GT(dark, size_t(s.width) * size_t(s.height) / 2);
}

} // namespace

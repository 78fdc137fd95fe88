// corvane-render's picture handling: reading, the host depth conversions and our PNG encoder.
#include "Convert.h"
#include "ImageRead.h"
#include "PngWrite.h"
#include "SampleScene.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using corvane_render::Image;
using corvane_test::Depth;
using render_tool_test::ScratchDir;

namespace {

struct SampleCase {
    uint16_t v;
    int bits;
    uint8_t as8;
    uint16_t as16;
};

TEST(RenderToolConvert, SamplesAtEachDepth) {
    const SampleCase cases[] = {
        {0, 8, 0, 0},          {255, 8, 255, 32768},     {128, 8, 128, 16448}, // 16448.25
        {1, 8, 1, 129},        {0, 16, 0, 0},            {65535, 16, 255, 32768},
        {32768, 16, 128, 16384}, {257, 16, 1, 129},      {128, 16, 0, 64},
    };
    for (const SampleCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " of " + std::to_string(c.bits) + " bits");
        EXPECT_EQ(corvane_render::To8(c.v, c.bits), c.as8);
        EXPECT_EQ(corvane_render::To16(c.v, c.bits), c.as16);
        EXPECT_FLOAT_EQ(corvane_render::ToFloat(c.v, c.bits), float(c.v) / (c.bits == 16 ? 65535.f : 255.f));
    }
}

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

TEST(RenderToolPng, OneRowAndOneColumn) {
    for (auto [w, h] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
        const Image image = render_tool_test::Pattern(w, h, 16);
        ScratchDir dir;
        corvane_render::WritePng(dir / "x.png", image);
        EXPECT_EQ(corvane_render::ReadImage(dir / "x.png").rgba, image.rgba);
    }
}

TEST(RenderToolPng, RefusesEmptyImagesAndUnwritablePlaces) {
    EXPECT_THROW(corvane_render::EncodePng(corvane_render::BlankImage(0, 4, 8)), std::runtime_error);
    try {
        corvane_render::WritePng("/proc/corvane-test.png", corvane_render::BlankImage(2, 2, 8));
        FAIL() << "wrote into /proc";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot write '/proc/corvane-test.png': ", 0), 0u) << e.what();
    }
}

// Grey, grey + alpha and RGB files become RGBA; JPEG too.
TEST(RenderToolRead, EveryChannelCountBecomesRgba) {
    ScratchDir dir;
    const unsigned char grey[] = {0, 100, 200, 255};
    const unsigned char grey_alpha[] = {10, 20, 30, 40, 50, 60, 70, 80};
    const unsigned char rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    render_tool_test::WritePng8(dir / "g.png", 2, 2, 1, grey);
    render_tool_test::WritePng8(dir / "ga.png", 2, 2, 2, grey_alpha);
    render_tool_test::WritePng8(dir / "rgb.png", 2, 2, 3, rgb);
    const Image g = corvane_render::ReadImage(dir / "g.png");
    EXPECT_EQ(g.rgba, (std::vector<uint16_t>{0, 0, 0, 255, 100, 100, 100, 255, 200, 200, 200, 255, 255, 255, 255, 255}));
    const Image ga = corvane_render::ReadImage(dir / "ga.png");
    EXPECT_EQ(ga.rgba, (std::vector<uint16_t>{10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70, 70, 80}));
    const Image c = corvane_render::ReadImage(dir / "rgb.png");
    EXPECT_EQ(c.rgba, (std::vector<uint16_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

    std::vector<unsigned char> flat(16 * 16 * 3);
    for (size_t i = 0; i < flat.size(); i += 3) flat[i] = 200, flat[i + 1] = 40, flat[i + 2] = 90;
    render_tool_test::WriteJpeg(dir / "j.jpg", 16, 16, 3, flat.data());
    const Image j = corvane_render::ReadImage(dir / "j.jpg");
    ASSERT_EQ(j.bits, 8);
    EXPECT_NEAR(j.At(5, 5)[0], 200, 3);
    EXPECT_NEAR(j.At(5, 5)[1], 40, 3);
    EXPECT_NEAR(j.At(5, 5)[2], 90, 3);
    EXPECT_EQ(j.At(5, 5)[3], 255);
}

TEST(RenderToolRead, NamesWhatCannotBeRead) {
    ScratchDir dir;
    render_tool_test::WriteText(dir / "notes.png", "not a picture");
    const struct {
        std::string path, message;
    } cases[] = {
        {dir / "missing.png", "cannot read '" + (dir / "missing.png") + "': No such file or directory"},
        {dir / "notes.png", "'" + (dir / "notes.png") + "' is not a PNG or JPEG image we can read"},
        {dir.path(), "cannot read '" + dir.path() + "': it is a folder"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(corvane_render::ProbeImage(c.path), c.message);
        try {
            corvane_render::ReadImage(c.path);
            ADD_FAILURE() << "read " << c.path;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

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

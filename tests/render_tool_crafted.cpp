// Damaged and hostile picture files through corvane-render: each ends in one
// clean line and exit status 1, or renders correctly. The ASan build runs
// these against the sanitized decoders.
#include "ImageRead.h"
#include "PictureLimits.h"
#include "render_tool_files.h"

#include <png.h>

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace render_tool_test;

namespace {

// Writes a 24x16 JPEG of 3 or 4 channels whose samples are i * 7 wrapped to a byte, and returns
// its bytes for the cases to damage.
std::vector<uint8_t> SmallJpeg(const ScratchDir &dir, int channels) {
    std::vector<uint8_t> pixels(size_t(24 * 16 * channels));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    WriteJpeg(dir / "source.jpg", 24, 16, channels, pixels);
    return ReadBytes(dir / "source.jpg");
}

// Writes a 32x32 three-byte-a-pixel picture of 3072 samples, i * 13 wrapped to a byte, and returns
// its bytes.
std::vector<uint8_t> SmallPng(const ScratchDir &dir) {
    PngPicture picture;
    picture.width = 32, picture.height = 32;
    for (int i = 0; i < 32 * 32 * 3; ++i) picture.rows.push_back(uint8_t(i * 13));
    WritePng(dir / "source.png", picture);
    return ReadBytes(dir / "source.png");
}

// Where a JPEG marker's segment starts (at its 0xFF).
size_t FindMarker(const std::vector<uint8_t> &jpeg, uint8_t marker) {
    // Starts at 2 to step over the start-of-image marker and stops one short of the end so jpeg[i
    // + 1] stays in range; the first match is returned.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    // The throw fails the case rather than letting it damage some other byte.
    throw std::runtime_error("marker not found");
}

// Takes the bytes by value and returns their first keep bytes; every caller passes less than the
// full size.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// The cases using this header expect a refusal from its declared size, so its minimal IDAT is
// never decoded as pixels.
std::vector<uint8_t> HeaderOnlyPng(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = PngSignature();
    AppendChunk(png, "IHDR", Ihdr(w, h, 8, PNG_COLOR_TYPE_RGB));
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    AppendChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> WideInterlacedPng() {
    std::vector<uint8_t> png = PngSignature();
    // The declared width must reach the message unchanged, as "picture too large: 268435456x1".
    std::vector<uint8_t> ihdr = Ihdr(268435456, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA);
    // Byte 12 of IHDR's data follows four bytes of width, four of height and one each of bit
    // depth, colour type, compression and filter.
    ihdr[12] = 1; // Adam7
    AppendChunk(png, "IHDR", ihdr);
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00});
    AppendChunk(png, "IEND", {});
    return png;
}

// A valid progressive grey JPEG of 320 scans: each of the 63 AC bands alone,
// in five steps of precision, after five DC scans. Decoders revisit every
// coefficient in every scan, so scans are the cost of such a file.
std::vector<uint8_t> ManyScanJpeg(const ScratchDir &dir) {
    std::vector<jpeg_scan_info> scans;
    // Entries are {components, component index, Ss, Se, Ah, Al}: step 0 sends the top bits with Ah
    // 0 and Al 4, then steps 1 to 4 refine one bit each, as (4,3), (3,2), (2,1), (1,0).
    for (int step = 0; step < 5; ++step) scans.push_back({1, {0}, 0, 0, step ? 5 - step : 0, 4 - step});
    for (int band = 1; band < 64; ++band)
        for (int step = 0; step < 5; ++step) scans.push_back({1, {0}, band, band, step ? 5 - step : 0, 4 - step});
    const std::string path = dir / "scans.jpg";
    FILE *f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    // An 8x8 grey picture is a single block, so the file's cost comes from its scans.
    info.image_width = info.image_height = 8;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults resets the scan script, so scan_info and num_scans are set after it; scans
    // must stay alive until compression finishes.
    jpeg_set_defaults(&info);
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
    jpeg_start_compress(&info, TRUE);
    JSAMPLE pixels[64];
    for (int i = 0; i < 64; ++i) pixels[i] = JSAMPLE(i * 4);
    // The 64 samples are one 8x8 image row after row; row advances 8 samples for each scanline.
    for (JSAMPROW row = pixels; info.next_scanline < 8; row += 8) jpeg_write_scanlines(&info, &row, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
    return ReadBytes(path);
}

struct CraftedCase {
    const char *name;
    // Receives the scratch folder because some builders write a source file there and read it
    // back.
    std::function<std::vector<uint8_t>(const ScratchDir &)> bytes;
    int exit_code;
    const char *message; // in the one line on stderr; "" for a render
};

// Each case gives the bytes of a file named input, the expected status and a fragment of the one
// stderr line; the two status 0 cases must render.
const CraftedCase kCases[] = {
    // Huffman counts adding up past 256.
    {"JpegHuffmanCountsPast256",
     [](const ScratchDir &d) {
         std::vector<uint8_t> j = SmallJpeg(d, 3);
         const size_t dht = FindMarker(j, 0xC4);
         // The 16 code-length counts start 5 bytes after the DHT's 0xFF (marker, two length bytes,
         // class and id); 16 counts of 17 make 272 codes, past 256.
         std::fill(j.begin() + long(dht + 5), j.begin() + long(dht + 21), uint8_t(17));
         return j;
     },
     1, "'input' is a damaged JPEG (Bogus Huffman table definition)"},
    {"JpegTruncated", [](const ScratchDir &d) { auto j = SmallJpeg(d, 3); return Cut(j, j.size() / 2); }, 1,
     "'input' is a truncated JPEG (Premature end of JPEG file)"},
    {"JpegHugeFrame",
     [](const ScratchDir &d) {
         std::vector<uint8_t> j = SmallJpeg(d, 3);
         const size_t sof = FindMarker(j, 0xC0);
         // The SOF holds height at +5 and +6 and width at +7 and +8, big-endian, after the marker,
         // length and precision byte.
         j[sof + 5] = j[sof + 7] = 0xEA, j[sof + 6] = j[sof + 8] = 0x60; // 60000 x 60000
         return j;
     },
     1, "picture too large: 60000x60000 (largest here: "},
    {"JpegCmyk", [](const ScratchDir &d) { return SmallJpeg(d, 4); }, 0, ""},
    {"JpegOf320Scans", ManyScanJpeg, 1, "(more than 256 scans)"},
    {"PngTruncatedPixels", [](const ScratchDir &d) { auto p = SmallPng(d); return Cut(p, p.size() * 2 / 3); }, 1,
     "'input' is a truncated PNG (the file ends early)"},
    {"PngHeaderCrcWrong",
     [](const ScratchDir &) {
         std::vector<uint8_t> p = PngSignature();
         // AppendChunk is called with false, and the case expects an IHDR CRC error.
         AppendChunk(p, "IHDR", Ihdr(4, 4, 8, PNG_COLOR_TYPE_RGB), false);
         return p;
     },
     1, "'input' is a damaged PNG (IHDR: CRC error)"},
    {"PngChunkNameOfControlBytes",
     [](const ScratchDir &) {
         std::vector<uint8_t> p = PngSignature();
         AppendChunk(p, "IHDR", Ihdr(4, 4, 8, PNG_COLOR_TYPE_RGB));
         // Only the start of the message is checked; the test's byte loop refuses any control byte
         // on stderr.
         AppendChunk(p, "\x1b[2J", {1, 2, 3});
         return p;
     },
     1, "'input' is a damaged PNG ("},
    {"PngCompressedDataBroken",
     [](const ScratchDir &) {
         std::vector<uint8_t> p = PngSignature();
         AppendChunk(p, "IHDR", Ihdr(4, 4, 8, PNG_COLOR_TYPE_RGB));
         AppendChunk(p, "IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
         AppendChunk(p, "IEND", {});
         return p;
     },
     1, "'input' is a damaged PNG ("},
    {"PngZeroWidth", [](const ScratchDir &) { return HeaderOnlyPng(0, 4); }, 1,
     "'input' is a damaged PNG ("},
    {"Png16000Square", [](const ScratchDir &) { return HeaderOnlyPng(16000, 16000); }, 1,
     "picture too large: 16000x16000 (largest here: "},
    // 69 bytes declaring a 16-bit RGBA interlaced row wider than any texture:
    // libpng's row buffers for it would take gigabytes.
    {"PngWideInterlaced16BitBomb", [](const ScratchDir &) { return WideInterlacedPng(); }, 1,
     "picture too large: 268435456x1 (largest here: "},
    {"PngBeyondTheMemoryBudget", [](const ScratchDir &) { return HeaderOnlyPng(8192, 8192); }, 1,
     "picture too large: 8192x8192 (largest here: "},
    {"PngPaletteGrey16AndAlpha",
     [](const ScratchDir &d) {
         PngPicture s;
         // 16-bit grey with alpha is two 2-byte channels, so 3 * 2 pixels need 24 bytes.
         s.width = 3, s.height = 2, s.bit_depth = 16, s.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
         s.rows.assign(3 * 2 * 4, 0x80);
         WritePng(d / "source.png", s);
         return ReadBytes(d / "source.png");
     },
     0, ""},
    {"Empty", [](const ScratchDir &) { return std::vector<uint8_t>(); }, 1,
     "is not a PNG or JPEG image we can read"},
};

// Test listings show the case's name, not its bytes.
void PrintTo(const CraftedCase &c, std::ostream *os) { *os << c.name; }

class RenderToolCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(RenderToolCrafted, OneCleanLineOrARender) {
    const CraftedCase &c = GetParam();
    ScratchDir dir;
    // The input has no extension, so the tool must tell the format from its bytes.
    WriteBytes(dir / "input", c.bytes(dir));
    const ToolRun run = RunTool(dir, "input -o result.png");
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // Every byte but the last must be a newline or at least 0x20, in render cases too.
    for (size_t i = 0; i + 1 < run.err.size(); ++i)
        if (run.err[i] < 0x20 && run.err[i] != '\n') ADD_FAILURE() << "control byte in " << run.err;
    // A render case only needs the output to exist; its pixels are not compared.
    if (c.exit_code == 0) {
        EXPECT_TRUE(std::filesystem::exists(dir / "result.png"));
        return;
    }
    const std::vector<std::string> lines = ToolLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("corvane-render: ", 0), 0u) << run.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "result.png"));
}

// Names each instance after its case, such as
// Files/RenderToolCrafted.OneCleanLineOrARender/JpegCmyk.
INSTANTIATE_TEST_SUITE_P(Files, RenderToolCrafted, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CraftedCase> &info) { return std::string(info.param.name); });

// The wide interlaced picture read with little address space to spare: it is
// refused from its header, before libpng allocates gigabytes of rows for it.
TEST(RenderToolLimits, WideInterlacedPictureRefusedBeforeItsRowsAreAllocated) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#else
    ScratchDir dir;
    WriteBytes(dir / "wide.png", WideInterlacedPng());
    // The first field of /proc/self/statm is the process's total size in pages.
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t spare = rlim_t(256) << 20;
    // The cap is set in a forked child so the test program keeps its own limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // For example 50000 pages of 4096 bytes is 204800000, plus 268435456 spare gives a soft
        // limit of 473235456 bytes; the hard limit stays unlimited.
        const rlimit cap{rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + spare, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(3);
        try {
            // Calls ReadImage in this process, so the limit bounds the reading code itself; _exit
            // then ends the child without running destructors or test framework teardown.
            corvane_render::ReadImage(dir / "wide.png");
        } catch (const std::runtime_error &e) {
            ::_exit(std::string(e.what()).find("picture too large: 268435456x1") != std::string::npos ? 0 : 1);
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused for another reason; 2: read; 3: no cap";
#endif
}

// The renderer's own limit: a row as long as its largest texture renders, one
// pixel longer is refused from the header.
TEST(RenderToolLimits, SidesUpToTheRenderersLargestTexture) {
    const long side = corvane_render::LargestTextureSide();
    ASSERT_GT(side, 0);
    ASSERT_LT(side, corvane_render::kPluginLargestSide); // llvmpipe's is 16384
    ScratchDir dir;
    PngPicture row;
    row.width = int(side);
    // One row of side pixels, three bytes each, all 40.
    row.rows.assign(size_t(side) * 3, 40);
    WritePng(dir / "row.png", row);
    // One pixel wider and only a header, enough for the refusal.
    WriteBytes(dir / "longer.png", HeaderOnlyPng(uint32_t(side + 1), 1));
    const ToolRun fits = RunTool(dir, "row.png -o row_out.png");
    EXPECT_EQ(fits.exit_code, 0) << fits.err;
    const ToolRun refused = RunTool(dir, "longer.png -o longer_out.png");
    EXPECT_EQ(refused.exit_code, 1);
    // The whole stderr is fixed: file name, declared size and both limits.
    EXPECT_EQ(refused.err, "corvane-render: 'longer.png': picture too large: " + std::to_string(side + 1) +
                               "x1 (largest here: " + std::to_string(side) + " pixels a side, 40000000 pixels in all)\n");
}

} // namespace

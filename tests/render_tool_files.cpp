/*
 * Builds what the render tool's tests need: scratch folders that delete themselves, synthetic
 * images, PNG and JPEG files written through libpng and libjpeg, hand-assembled PNG byte streams,
 * and captured runs of the tool binary. A hand-built PNG starts from PngSignature, and each
 * AppendChunk then adds a length, a type, the data and a CRC over type plus data; Ihdr supplies
 * the 13-byte header body. RunTool runs the tool through the shell, sends stdout and stderr to
 * files beside the scratch folder, reads them back and deletes them. ToolLines then removes the
 * plug-in's start-up report blocks from that stderr text.
 */
#include "render_tool_files.h"

#include <png.h>
#include <zlib.h>

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <sys/wait.h>

#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace render_tool_test {

// mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable string. On
// success the buffer holds the name of the folder it created, and that name is kept as path_.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-render-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

// Owner permissions are added back first so remove_all can enter and empty a folder whose mode was
// narrowed. The error_code overloads keep the destructor from throwing, and any failure is
// ignored.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// Each sample is a hash of x, y and channel, folded into the depth's range by the modulus, so
// neighbouring pixels and channels differ and alpha takes many values. Unsigned wraparound is
// harmless because 256 and 65536 both divide 2^32. For example, at 8 bits pixel (1,0) channel 0 is
// 2654435761 % 256 = 177.
corvane_render::Image Pattern(int width, int height, int bits) {
    corvane_render::Image image = corvane_render::BlankImage(width, height, bits);
    const unsigned max = bits == 16 ? 65535u : 255u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < 4; ++c)
                image.At(x, y)[c] = uint16_t((unsigned(x) * 2654435761u + unsigned(y) * 40503u + c * 977u) % (max + 1));
    // Forcing pixel (0,0) to full-scale opaque white gives the round-trip tests one known sample
    // to check for white-stays-white.
    image.At(0, 0)[3] = uint16_t(max); // white and opaque somewhere
    image.At(0, 0)[0] = image.At(0, 0)[1] = image.At(0, 0)[2] = uint16_t(max);
    return image;
}

namespace {
// A test's own files never make libpng fail; if one did, the test stops.
void Abort(png_structp, png_const_charp message) {
    // The process is aborted rather than returning, because libpng's error callback must not
    // return into libpng.
    std::fprintf(stderr, "libpng: %s\n", message);
    std::abort();
}
} // namespace

// Precondition: picture.rows holds height rows of png_get_rowbytes bytes each. The row pointers
// point into that buffer without copying it. The file is closed only on the normal path, because a
// libpng error aborts the process instead.
void WritePng(const std::string &path, const PngPicture &picture) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // With Abort as the error function libpng never longjmps back here, which is why no setjmp is
    // set up.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Abort, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bit_depth, picture.color_type,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // palette holds packed RGB triples, so its entry count is size/3. png_color is three bytes, so
    // the vector can be passed to libpng directly.
    if (!picture.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(picture.palette.data()), int(picture.palette.size() / 3));
    // For palette images, trns gives one alpha per entry. For grey images, it is a two-byte
    // big-endian level placed in colour.gray with a count of 1, so {0, 9} makes level 9
    // transparent. For other colour types colour stays all zero.
    if (!picture.trns.empty()) {
        png_color_16 colour{};
        if (picture.color_type == PNG_COLOR_TYPE_GRAY) colour.gray = uint16_t(picture.trns[0] << 8 | picture.trns[1]);
        const int count = picture.color_type == PNG_COLOR_TYPE_PALETTE ? int(picture.trns.size()) : 1;
        png_set_tRNS(png, info, picture.trns.data(), count, &colour);
    }
    png_write_info(png, info);
    // The stride is asked of libpng after the header is set, so packed sub-byte depths come out
    // right. For example, 2 grey pixels at 2 bits take 1 byte.
    const size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(picture.rows.data()) + size_t(y) * row_bytes;
    // png_write_image handles Adam7 passes itself when the header asks for interlacing, so rows
    // are always given in plain top-to-bottom order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Precondition: data holds h rows of w*channels interleaved bytes. Any channel count other than 1
// or 3 is declared CMYK.
void WriteJpeg(const std::string &path, int w, int h, int channels, const std::vector<uint8_t> &data) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // its default error exit ends the test program
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // next_scanline advances by the rows libjpeg accepts, so the loop ends after image_height
    // rows, one per call.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(data.data()) + size_t(info.next_scanline) * size_t(w * channels);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// A file that is missing or cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The temporary stream is flushed and closed at the end of the statement. A failed open or write
// is not reported.
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

std::vector<uint8_t> PngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

namespace {
// Writes the value most significant byte first, as PNG stores lengths and CRCs. For example, 300
// becomes 00 00 01 2C.
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}
} // namespace

// The length counts only the data. The CRC covers type and data but not the length, which is why
// start is taken after the length is written. With good_crc false the bitwise complement is
// stored, which always differs from the right CRC.
void AppendChunk(std::vector<uint8_t> &png, const std::string &type, const std::vector<uint8_t> &data, bool good_crc) {
    Put32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, png.data() + start, uInt(png.size() - start));
    Put32(png, uint32_t(good_crc ? crc : ~crc));
}

// Gives 13 bytes: width, height, depth, colour type, then zero for the compression, filter and
// interlace methods. For example, Ihdr(300, 20, 8, 2) gives 00 00 01 2C 00 00 00 14 08 02 00 00
// 00.
std::vector<uint8_t> Ihdr(uint32_t width, uint32_t height, int bit_depth, int color_type) {
    std::vector<uint8_t> data;
    Put32(data, width);
    Put32(data, height);
    data.insert(data.end(), {uint8_t(bit_depth), uint8_t(color_type), 0, 0, 0});
    return data;
}

// Results are keyed by file name alone, so two calls on one folder compare equal whatever order
// the directory lists them in. Subfolders and other non-regular entries are skipped.
std::map<std::string, uint32_t> Checksums(const std::string &folder) {
    std::map<std::string, uint32_t> sums;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::vector<uint8_t> bytes = ReadBytes(entry.path().string());
        sums[entry.path().filename().string()] = uint32_t(crc32(0L, bytes.data(), uInt(bytes.size())));
    }
    return sums;
}

namespace {
// A file that cannot be opened yields an empty string.
std::string Slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

// Slides a six-line window over the lines. Where all six match the report patterns in order, they
// are dropped together; otherwise the single line is kept if non-empty and the window moves on by
// one. For example, a blank line, the four OpenGL lines, another blank, then "error" gives just
// ["error"].
std::vector<std::string> ToolLines(const std::string &err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    static const std::regex report[] = {
        std::regex(""),
        std::regex("OpenGL Version:  [0-9]+\\.[0-9]+"),
        std::regex("OpenGL Vendor:   .+"),
        std::regex("OpenGL Renderer: .+"),
        std::regex("OpenGL Revision: [0-9]+ \\(gl\\.xml\\)"),
        std::regex(""),
    };
    constexpr size_t kReportLines = sizeof report / sizeof report[0];
    std::vector<std::string> tool;
    for (size_t i = 0; i < lines.size();) {
        // A report that would run past the last line cannot be whole, so its lines fall through
        // and are kept one by one.
        bool whole = i + kReportLines <= lines.size();
        for (size_t k = 0; whole && k < kReportLines; ++k) whole = std::regex_match(lines[i + k], report[k]);
        if (whole) {
            i += kReportLines;
            continue;
        }
        if (!lines[i].empty()) tool.push_back(lines[i]);
        ++i;
    }
    return tool;
}

// The output files sit beside the folder, so Checksums of the folder sees only what the tool
// wrote. The folder and tool paths are single-quoted, while args and prefix are pasted in as shell
// text and split into words.
ToolRun RunTool(const ScratchDir &dir, const std::string &args, const std::string &prefix) {
    const std::string out = dir.path() + ".out", err = dir.path() + ".err"; // beside the folder, not in it
    const std::string command = "cd '" + dir.path() + "' && " + prefix + " '" CORVANE_RENDER_PATH "' " + args +
                                " >'" + out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status. A normal exit gives its code, and a death by signal is
    // reported as 128 plus the signal number, as shells do, so signal 11 gives 139.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Slurp(out);
    run.err = Slurp(err);
    // Both files are deleted here because they lie outside the scratch folder, so its destructor
    // would not remove them.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

} // namespace render_tool_test

// PNG through libpng. libpng reports errors by longjmp, so every call into it
// happens in a function whose frame holds nothing with a destructor; the
// buffers live in the caller.
#include "Decoders.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace corvane_render {
namespace {

// Ancillary chunks we never use; libpng skips them without decompressing.
const png_byte kIgnoredChunks[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0sBIT\0bKGD\0tIME\0pHYs\0oFFs";
constexpr int kIgnoredChunkCount = 14;
// The largest ancillary chunk libpng will hold in memory.
constexpr png_alloc_size_t kChunkLimit = 1 << 20;

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE *file = nullptr;
    char message[160] = {};
    bool truncated = false;    // the file ended before libpng had what it needed
    bool beyond_limits = false; // libpng refused the header's size

    explicit Reader(FILE *f) : file(f) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    static Reader &Of(png_structp png) { return *static_cast<Reader *>(png_get_error_ptr(png)); }
    static void OnError(png_structp png, png_const_charp text) {
        std::snprintf(Of(png).message, sizeof Of(png).message, "%s", text);
        png_longjmp(png, 1);
    }
    // Damage that matters ends in an error; a size beyond the user limits is
    // only named in a warning before libpng's "Invalid IHDR data".
    static void OnWarning(png_structp png, png_const_charp text) {
        if (std::strstr(text, "exceeds user limit") != nullptr) Of(png).beyond_limits = true;
    }
    static void Read(png_structp png, png_bytep data, size_t length) {
        Reader &r = *static_cast<Reader *>(png_get_io_ptr(png));
        if (std::fread(data, 1, length, r.file) == length) return;
        r.truncated = std::feof(r.file) != 0;
        png_error(png, r.truncated ? "the file ends early" : "read error");
    }
};

struct Header {
    png_uint_32 width = 0, height = 0;
    int bits = 8; // of the samples we receive: 8 or 16
};

bool LittleEndian() {
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Reads the chunks before the pixels, the header among them. libpng's own
// limits refuse a size beyond ours before anything is allocated for it.
bool ReadInfo(Reader &r, const PictureLimits &limits) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_read_fn(r.png, &r, Reader::Read);
    const auto side = png_uint_32(std::min<long>(limits.largest_side, PNG_UINT_31_MAX));
    png_set_user_limits(r.png, side, side);
    png_set_chunk_malloc_max(r.png, kChunkLimit);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
    png_read_info(r.png, r.info);
    return true;
}

// Sets the transforms that give RGBA rows. libpng allocates its row buffers
// here, so only for a size already taken.
bool SetTransforms(Reader &r, Header &h) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    const int depth = png_get_bit_depth(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    h.bits = depth == 16 ? 16 : 8;
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
    const bool transparency = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(r.png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(r.png, 0xFFFF, PNG_FILLER_AFTER);
    if (h.bits == 16 && LittleEndian()) png_set_swap(r.png);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return true;
}

[[noreturn]] void Fail(const Reader &r) { throw DecodeError(r.message, r.truncated); }

bool ReadRows(Reader &r, png_bytep *rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

} // namespace

Image DecodePng(FILE *file, const PictureLimits &limits, bool header_only) {
    Reader r(file);
    if (!r.info) throw std::bad_alloc();
    Header h;
    const bool read = ReadInfo(r, limits);
    // libpng keeps the header's size even when its limits refused it.
    h.width = png_get_image_width(r.png, r.info);
    h.height = png_get_image_height(r.png, r.info);
    if (!read && !r.beyond_limits) Fail(r);
    if (const std::string problem = SizeProblem(h.width, h.height, limits); !problem.empty())
        throw TooLarge(problem);
    if (!read) Fail(r);
    if (!SetTransforms(r, h)) Fail(r);
    if (png_get_rowbytes(r.png, r.info) != size_t(h.width) * 4 * size_t(h.bits / 8))
        throw DecodeError("unexpected row layout");
    if (header_only) {
        Image header;
        header.width = int(h.width), header.height = int(h.height), header.bits = h.bits;
        return header;
    }

    Image image = BlankImage(int(h.width), int(h.height), h.bits);
    std::vector<uint8_t> bytes; // 8-bit rows, widened into the image afterwards
    if (h.bits == 8) bytes.resize(size_t(h.width) * size_t(h.height) * 4);
    std::vector<png_bytep> rows(h.height);
    for (png_uint_32 y = 0; y < h.height; ++y)
        rows[y] = h.bits == 16 ? reinterpret_cast<png_bytep>(image.At(0, int(y)))
                               : bytes.data() + size_t(y) * size_t(h.width) * 4;
    if (!ReadRows(r, rows.data())) Fail(r);
    if (h.bits == 8) std::copy(bytes.begin(), bytes.end(), image.rgba.begin());
    return image;
}

} // namespace corvane_render

/*
 * Encodes an Image into an in-memory PNG with libpng and hands the bytes to ReplaceFile. Writer
 * holds libpng's structures and collects output through Append into the caller's vector. A libpng
 * error copies its text into message and long-jumps back into Encode, whose setjmp turns it into
 * false, so EncodePng can throw with that text. Each row is converted into one reused buffer
 * before png_write_row.
 */
#include "PngWrite.h"

#include "OutputFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace corvane_render {
namespace {

// Compression level 2 and the "Up" filter: about half the time of level 6
// for a file about 1.4 times as large (bench_render_files).
constexpr int kCompressionLevel = 2;

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> *out = nullptr;
    char message[160] = {};

    explicit Writer(std::vector<uint8_t> &bytes) : out(&bytes) {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, nullptr);
        if (png) info = png_create_info_struct(png);
    }
    ~Writer() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // The io pointer set by png_set_write_fn is this same Writer, which is also the error pointer.
    static Writer &Of(png_structp png) { return *static_cast<Writer *>(png_get_io_ptr(png)); }
    static void OnError(png_structp png, png_const_charp text) {
        auto *self = static_cast<Writer *>(png_get_error_ptr(png));
        std::snprintf(self->message, sizeof self->message, "%s", text);
        png_longjmp(png, 1);
    }
    static void Append(png_structp png, png_bytep data, png_size_t size) {
        // A failed allocation must not throw through libpng's C frames.
        try {
            Of(png).out->insert(Of(png).out->end(), data, data + size);
        } catch (...) {
            png_error(png, "out of memory");
        }
    }
    // Output goes to memory, so there is nothing to flush.
    static void Flush(png_structp) {}
};

// Rows of big-endian samples, as PNG stores them; frame holds nothing with a destructor.
bool Encode(Writer &w, const Image &image, png_bytep row) {
    // A nonzero return means OnError jumped back here from one of the libpng calls below.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_set_write_fn(w.png, &w, Writer::Append, Writer::Flush);
    png_set_IHDR(w.png, w.info, png_uint_32(image.width), png_uint_32(image.height), image.bits,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, kCompressionLevel);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(w.png, w.info);
    // Four samples per pixel: a 3-pixel row has 12 samples, which take 24 bytes at 16 bits.
    const size_t samples = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        const uint16_t *s = image.At(0, y);
        for (size_t i = 0; i < samples; ++i) {
            // The image stores 16-bit samples at either depth. At 8 bits only the low byte is
            // kept, so samples must already lie in 0 to 255.
            if (image.bits == 16) {
                // High byte first: 0x1234 becomes 0x12 then 0x34.
                row[2 * i] = png_byte(s[i] >> 8);
                row[2 * i + 1] = png_byte(s[i] & 0xFF);
            } else {
                row[i] = png_byte(s[i]);
            }
        }
        png_write_row(w.png, row);
    }
    // Ends the image and writes the file's closing chunk.
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const Image &image) {
    // These cases throw here, before any libpng call.
    if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 16))
        throw std::runtime_error("cannot encode an empty image or one of " + std::to_string(image.bits) +
                                 " bits");
    std::vector<uint8_t> bytes;
    Writer w(bytes);
    if (!w.info) throw std::bad_alloc();
    // One row's bytes: width x 4 samples x 1 or 2 bytes. Encode reuses it for every row.
    std::vector<png_byte> row(size_t(image.width) * 4 * size_t(image.bits / 8));
    if (!Encode(w, image, row.data())) throw std::runtime_error(std::string("cannot encode PNG: ") + w.message);
    return bytes;
}

void WritePng(const std::string &path, const Image &image, const std::vector<FileId> &keep) {
    ReplaceFile(path, EncodePng(image), keep);
}

} // namespace corvane_render

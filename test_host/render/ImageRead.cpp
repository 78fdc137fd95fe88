/*
 * Opens a user's picture, tells PNG from JPEG by its first bytes, hands it to the matching decoder
 * and rewords decoder exceptions into one line naming the path. ReadImage and ProbeImage share
 * Read and differ only in header_only.
 */
#include "ImageRead.h"

#include "Decoders.h"
#include "InputFile.h"

#include <cstring>
#include <stdexcept>

namespace corvane_render {
namespace {

enum class Kind { Png, Jpeg, Other };

Kind KindOf(FILE *file) {
    unsigned char head[8] = {};
    const size_t n = std::fread(head, 1, sizeof head, file);
    // Rewound so that the decoder reads from the file's start.
    std::rewind(file);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == 8 && std::memcmp(head, png, 8) == 0) return Kind::Png;
    // Three bytes are enough to recognise a JPEG; shorter files fall to Other.
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Kind::Jpeg;
    return Kind::Other;
}

const char *KindName(Kind kind) { return kind == Kind::Png ? "PNG" : "JPEG"; }

Image Read(const std::string &path, const PictureLimits &limits, bool header_only) {
    File file = OpenInputFile(path);
    const Kind kind = KindOf(file.get());
    if (kind == Kind::Other) throw std::runtime_error("'" + path + "' is not a PNG or JPEG image we can read");
    try {
        return kind == Kind::Png ? DecodePng(file.get(), limits, header_only)
                                 : DecodeJpeg(file.get(), limits, header_only);
    } catch (const DecodeError &e) {
        throw std::runtime_error("'" + path + "' is a " + (e.truncated ? "truncated " : "damaged ") +
                                 KindName(kind) + " (" + e.what() + ")");
    } catch (const TooLarge &e) {
        throw std::runtime_error("'" + path + "': " + e.what());
    }
}

} // namespace

Image ReadImage(const std::string &path, const PictureLimits &limits) { return Read(path, limits, false); }

std::string ProbeImage(const std::string &path, const PictureLimits &limits, Image *header) {
    try {
        const Image read = Read(path, limits, true);
        if (header) *header = read;
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "";
}

} // namespace corvane_render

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
    std::rewind(file);
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == 8 && std::memcmp(head, png, 8) == 0) return Kind::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Kind::Jpeg;
    return Kind::Other;
}

Image Read(const std::string &path, const PictureLimits &limits, bool header_only) {
    File file = OpenInputFile(path);
    const std::string not_image = "'" + path + "' is not a PNG or JPEG image we can read";
    try {
        switch (KindOf(file.get())) {
        case Kind::Png: return DecodePng(file.get(), limits, header_only);
        case Kind::Jpeg: return DecodeJpeg(file.get(), limits, header_only);
        case Kind::Other: break;
        }
    } catch (const DecodeError &e) {
        throw std::runtime_error(not_image + " (" + e.what() + ")");
    } catch (const TooLarge &e) {
        throw std::runtime_error("'" + path + "': " + e.what());
    }
    throw std::runtime_error(not_image);
}

} // namespace

Image ReadImage(const std::string &path, const PictureLimits &limits) { return Read(path, limits, false); }

std::string ProbeImage(const std::string &path, const PictureLimits &limits) {
    try {
        Read(path, limits, true);
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "";
}

} // namespace corvane_render

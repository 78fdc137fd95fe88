#include "PngWrite.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace corvane_render {
namespace {

void Put32(std::vector<uint8_t> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t> &out, const char type[4], const std::vector<uint8_t> &data) {
    Put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

// Rows with the "Up" filter, which suits gradients and flat areas alike.
std::vector<uint8_t> FilteredRows(const Image &image) {
    const size_t bytes_per_sample = image.bits == 16 ? 2 : 1;
    const size_t row_bytes = size_t(image.width) * 4 * bytes_per_sample;
    std::vector<uint8_t> raw(row_bytes), previous(row_bytes, 0);
    std::vector<uint8_t> out;
    out.reserve((row_bytes + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint16_t *s = image.At(0, y);
        for (size_t i = 0; i < size_t(image.width) * 4; ++i) {
            if (bytes_per_sample == 2) {
                raw[2 * i] = uint8_t(s[i] >> 8);
                raw[2 * i + 1] = uint8_t(s[i] & 0xFF);
            } else {
                raw[i] = uint8_t(s[i]);
            }
        }
        out.push_back(2); // Up
        for (size_t i = 0; i < row_bytes; ++i) out.push_back(uint8_t(raw[i] - previous[i]));
        raw.swap(previous);
    }
    return out;
}

} // namespace

std::vector<uint8_t> EncodePng(const Image &image) {
    if (image.width <= 0 || image.height <= 0 || (image.bits != 8 && image.bits != 16))
        throw std::runtime_error("cannot encode an empty image or one of " +
                                 std::to_string(image.bits) + " bits");
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, uint32_t(image.width));
    Put32(header, uint32_t(image.height));
    header.push_back(uint8_t(image.bits));
    header.push_back(6); // RGBA
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // not interlaced
    Chunk(out, "IHDR", header);

    const std::vector<uint8_t> rows = FilteredRows(image);
    uLongf size = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, rows.data(), uLong(rows.size()), 6) != Z_OK)
        throw std::runtime_error("cannot compress the picture");
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

void WritePng(const std::string &path, const Image &image) {
    const std::vector<uint8_t> bytes = EncodePng(image);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write '" + path + "': " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int write_errno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        const int e = !written ? write_errno : errno;
        std::remove(path.c_str());
        throw std::runtime_error("cannot write '" + path + "': " + std::strerror(e));
    }
}

} // namespace corvane_render

/*
 * Encodes an 8-bit RGB image as a PNG in memory, then writes it to disk in one call. FilterRows
 * prefixes each row with a chosen filter type. The whole filtered stream is deflated by zlib at
 * level 9 into a single IDAT chunk, and PutChunk frames each chunk with a big-endian length and a
 * CRC.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace atlas_gen {

namespace {

// Writes most significant byte first. For example, 512 becomes 00 00 02 00.
void PutU32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t> &out, const char type[4], const std::vector<std::uint8_t> &data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the chunk type and data but not the length field.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Each row gets the filter (none, sub or up) whose bytes have the smallest
// sum of magnitudes, the usual heuristic for a small file.
std::vector<std::uint8_t> FilterRows(int width, int height, const std::vector<std::uint8_t> &rgb) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * height);
    std::vector<std::uint8_t> candidate[3];
    for (int y = 0; y < height; ++y) {
        // Each row spans width × 3 bytes. At width 512 that is 1536 bytes, or 1537 once the filter
        // byte is added.
        const std::uint8_t *row = rgb.data() + y * stride;
        const std::uint8_t *above = y > 0 ? row - stride : nullptr;
        long best = -1;
        int bestFilter = 0;
        for (int f = 0; f < 3; ++f) {
            candidate[f].resize(stride);
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                const std::uint8_t predictor =
                    f == 1 ? (i >= 3 ? row[i - 3] : 0) : f == 2 ? (above ? above[i] : 0) : 0;
                candidate[f][i] = static_cast<std::uint8_t>(row[i] - predictor);
                // Differences wrap modulo 256. Reading them as signed makes a byte of 255 cost 1,
                // not 255.
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(candidate[f][i])));
            }
            // Ties keep the lower-numbered filter.
            if (best < 0 || cost < best) {
                best = cost;
                bestFilter = f;
            }
        }
        filtered.push_back(static_cast<std::uint8_t>(bestFilter));
        filtered.insert(filtered.end(), candidate[bestFilter].begin(), candidate[bestFilter].end());
    }
    return filtered;
}

} // namespace

bool WriteRgbPng(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb) {
    const std::vector<std::uint8_t> raw = FilterRows(width, height, rgb);
    // compressBound gives a worst-case size. compress2 then overwrites packedSize with the actual
    // length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // depth 8, RGB, deflate, adaptive filters, no interlace
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose runs even when fwrite fell short, so the handle is always closed, and success
    // requires both calls to succeed.
    return std::fclose(out) == 0 && written;
}

} // namespace atlas_gen

/*
 * Parses a property list from raw bytes: a 16-bit version, a 32-bit reserved word and a 32-bit
 * count, then that many properties, each a 16-byte header of vendor, key, id and length followed
 * by its data. Every read is bounds-checked through Need, so malformed input throws
 * std::runtime_error instead of reading past the buffer. The string helpers also require zero
 * padding up to a multiple of four.
 */
#include "PiPL_Decode.h"

#include <fstream>
#include <iterator>

namespace pipl_test {
namespace {

void Need(bool ok, const std::string &what) {
    if (!ok) throw std::runtime_error("property list: " + what);
}

// A little-endian number whose bytes, read backwards, spell the code.
std::string CodeAt(const std::vector<uint8_t> &b, size_t offset) {
    Need(offset + 4 <= b.size(), "code beyond the end");
    return std::string{char(b[offset + 3]), char(b[offset + 2]), char(b[offset + 1]), char(b[offset])};
}

// The data must be a multiple of four, end fewer than four bytes after the text and hold only
// zeros there; a five-character Pascal string uses 6 bytes, so it needs 8, the last 2 zero.
void ZeroPadding(const std::vector<uint8_t> &data, size_t used) {
    Need(used <= data.size(), "text longer than its property");
    Need(data.size() % 4 == 0 && data.size() - used < 4, "padding not to four bytes");
    for (size_t i = used; i < data.size(); ++i) Need(data[i] == 0, "padding not zero");
}

} // namespace

const Property &PropertyList::Find(const std::string &key) const {
    for (const Property &p : properties)
        if (p.key == key) return p;
    throw std::runtime_error("property list: no property " + key);
}

uint16_t U16(const std::vector<uint8_t> &d, size_t o) {
    Need(o + 2 <= d.size(), "16-bit number beyond the end");
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    return uint16_t(d[o] | d[o + 1] << 8);
}

uint32_t U32(const std::vector<uint8_t> &d, size_t o) {
    Need(o + 4 <= d.size(), "32-bit number beyond the end");
    return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24;
}

std::string Code(const std::vector<uint8_t> &d) { return CodeAt(d, 0); }

std::string PascalString(const std::vector<uint8_t> &d) {
    Need(!d.empty(), "empty string property");
    // The first byte is the length, so the text starts at byte 1 and holds at most 255 characters.
    const size_t n = d[0];
    ZeroPadding(d, 1 + n);
    return std::string(d.begin() + 1, d.begin() + 1 + long(n));
}

std::string CString(const std::vector<uint8_t> &d) {
    size_t n = 0;
    while (n < d.size() && d[n]) ++n;
    // The terminator must lie inside the data; n counts only the characters before it, and the
    // padding check starts after it.
    Need(n < d.size(), "string without terminator");
    ZeroPadding(d, n + 1);
    return std::string(d.begin(), d.begin() + long(n));
}

PropertyList Decode(const std::vector<uint8_t> &b) {
    PropertyList list;
    list.version = U16(b, 0);
    list.reserved = U32(b, 2);
    const uint32_t count = U32(b, 6);
    size_t at = 10;
    // The count is only believed as far as the bytes allow: each header read throws once the data
    // runs out.
    for (uint32_t i = 0; i < count; ++i) {
        Property p;
        p.vendor = CodeAt(b, at);
        p.key = CodeAt(b, at + 4);
        p.id = U32(b, at + 8);
        const uint32_t length = U32(b, at + 12);
        at += 16;
        // Each property's data must be a multiple of four and fit within the bytes that remain.
        Need(length % 4 == 0, "length of " + p.key + " not a multiple of four");
        Need(at + length <= b.size(), "data of " + p.key + " beyond the end");
        p.data.assign(b.begin() + long(at), b.begin() + long(at + length));
        at += length;
        list.properties.push_back(std::move(p));
    }
    // Any byte left after the counted properties is an error, so the count must account for the
    // data exactly.
    Need(at == b.size(), "bytes after the last property");
    return list;
}

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // Only failing to open throws; an empty file yields an empty vector.
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace pipl_test

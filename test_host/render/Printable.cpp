/*
 * Walks the text one UTF-8 sequence at a time. Each sequence that SequenceLength accepts is
 * copied. When it refuses, a single byte becomes \xHH and the walk resumes at the next byte, so
 * one bad byte never swallows the bytes after it.
 */
#include "Printable.h"

#include <cstdio>

namespace corvane_render {
namespace {

void Escape(unsigned char c, std::string &out) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
}

// Length of the valid UTF-8 sequence at s[i] that is not a control character, or 0.
size_t SequenceLength(const std::string &s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c >= 0x20 && c < 0x7F) return 1;
    size_t n;
    unsigned cp;
    // The lead byte fixes the length and gives its payload bits. 0xC0 and 0xC1 are left out
    // because they only start overlong forms, and 0xF4 is the last lead that can stay at or below
    // U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07u;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values above U+10FFFF and surrogates. E0 80 80 decodes to 0, which
    // is below 0x800, so each of its bytes is escaped.
    if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (cp >= 0x80 && cp <= 0x9F) return 0; // C1 controls act on terminals too
    return n;
}

} // namespace

std::string Printable(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = SequenceLength(text, i);
        if (n == 0) {
            Escape(static_cast<unsigned char>(text[i]), out);
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

} // namespace corvane_render

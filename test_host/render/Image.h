// A decoded picture: rows of RGBA samples with straight alpha, 8 or 16 bits each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane_render {

struct Image {
    int width = 0;
    int height = 0;
    int bits = 8;                 // 8: samples 0..255; 16: samples 0..65535
    std::vector<uint16_t> rgba;   // width × height × 4, row 0 first

    uint16_t *At(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint16_t *At(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

// An image of the given size with every sample 0.
inline Image BlankImage(int width, int height, int bits) {
    Image image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    return image;
}

} // namespace corvane_render

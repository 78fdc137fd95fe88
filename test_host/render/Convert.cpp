/*
 * Converts samples between the RGBA Image (8 or 16 bits) and the host's worlds at three depths,
 * then whole pictures each way. ToWorld fills a new World pixel by pixel through To8, To16 or
 * ToFloat; FromWorld reads each pixel back through From16 or FromFloat into a blank Image. Integer
 * scaling rounds to nearest, so a 16-bit round trip can shift a sample: 1 becomes (1·32768 +
 * 32767) / 65535 = 0.
 */
#include "Convert.h"

#include <cmath>

namespace corvane_render {

using corvane_test::Depth;
using corvane_test::World;

namespace {
// Adding half of from_max before dividing rounds to nearest. For example, 255 at 8 bits becomes
// (255·32768 + 127) / 255 = 32768. With both maxima at most 65535, the product stays below 2^32.
uint32_t Scale(uint32_t v, uint32_t from_max, uint32_t to_max) {
    return (v * to_max + from_max / 2) / from_max; // rounded to nearest
}
uint32_t MaxOf(int bits) { return bits == 16 ? 65535u : 255u; }
} // namespace

uint8_t To8(uint16_t v, int bits) { return uint8_t(bits == 16 ? Scale(v, 65535, 255) : v); }
uint16_t To16(uint16_t v, int bits) { return uint16_t(Scale(v, MaxOf(bits), 32768)); }
float ToFloat(uint16_t v, int bits) { return float(v) / float(MaxOf(bits)); }

// Host samples above 32768 are first clamped to white. 32768 maps to 65535, and 16384 maps to
// (16384·65535 + 16384) / 32768 = 32768.
uint16_t From16(uint16_t v) { return uint16_t(Scale(v > 32768 ? 32768u : v, 32768, 65535)); }

uint16_t FromFloat(float v) {
    // Written as !(v > 0) so that NaN, which fails every comparison, also lands on 0. For example,
    // 0.5 becomes lround(32767.5) = 32768.
    if (!(v > 0.f)) return 0; // negatives and NaN
    if (v >= 1.f) return 65535;
    return uint16_t(std::lround(double(v) * 65535.0));
}

std::shared_ptr<World> ToWorld(const Image &image, Depth depth, A_long row_padding) {
    auto world = std::make_shared<World>(image.width, image.height, depth, row_padding);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint16_t *s = image.At(x, y); // r, g, b, a
            switch (depth) {
            case Depth::Bits8:
                // Host pixels store alpha first and the Image stores red first, hence s[3] before
                // s[0..2].
                world->At8(x, y) = {To8(s[3], image.bits), To8(s[0], image.bits),
                                    To8(s[1], image.bits), To8(s[2], image.bits)};
                break;
            case Depth::Bits16:
                world->At16(x, y) = {To16(s[3], image.bits), To16(s[0], image.bits),
                                     To16(s[1], image.bits), To16(s[2], image.bits)};
                break;
            case Depth::Float32:
                world->AtF(x, y) = {ToFloat(s[3], image.bits), ToFloat(s[0], image.bits),
                                    ToFloat(s[1], image.bits), ToFloat(s[2], image.bits)};
                break;
            }
        }
    }
    return world;
}

Image FromWorld(const World &world) {
    World &w = const_cast<World &>(world); // the pixel accessors are not const
    Image image = BlankImage(w.width(), w.height(), w.depth() == Depth::Bits8 ? 8 : 16);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint16_t *d = image.At(x, y);
            switch (w.depth()) {
            case Depth::Bits8: {
                const PF_Pixel8 &p = w.At8(x, y);
                d[0] = p.red, d[1] = p.green, d[2] = p.blue, d[3] = p.alpha;
                break;
            }
            case Depth::Bits16: {
                const PF_Pixel16 &p = w.At16(x, y);
                d[0] = From16(p.red), d[1] = From16(p.green), d[2] = From16(p.blue), d[3] = From16(p.alpha);
                break;
            }
            case Depth::Float32: {
                const PF_PixelFloat &p = w.AtF(x, y);
                d[0] = FromFloat(p.red), d[1] = FromFloat(p.green), d[2] = FromFloat(p.blue);
                d[3] = FromFloat(p.alpha);
                break;
            }
            }
        }
    }
    return image;
}

} // namespace corvane_render

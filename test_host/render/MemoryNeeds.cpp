/*
 * Turns a frame's size and host depth into bytes, using the per-pixel figures of MemoryNeeds.h.
 */
#include "MemoryNeeds.h"

namespace corvane_render {

uint64_t FrameNeed(uint64_t width, uint64_t height, corvane_test::Depth depth) {
    // Any depth other than Bits8 or Bits16 takes the float figure; for example, 1000x1000 at Bits8
    // needs 85,000,000 bytes.
    const uint64_t per_pixel = depth == corvane_test::Depth::Bits8    ? kFrameBytesPerPixel8
                               : depth == corvane_test::Depth::Bits16 ? kFrameBytesPerPixel16
                                                                      : kFrameBytesPerPixelFloat;
    return width * height * per_pixel;
}

} // namespace corvane_render

// Moving pictures between RGBA images and the host's worlds (alpha, red, green,
// blue in memory; straight colour; 16-bit white is 32768).
#pragma once

#include "Image.h"
#include "corvane_test_host/World.h"

#include <memory>

namespace corvane_render {

// One sample of an 8- or 16-bit image as the host stores it at each depth.
uint8_t To8(uint16_t v, int bits);
uint16_t To16(uint16_t v, int bits); // 0..32768
float ToFloat(uint16_t v, int bits); // 0..1

// One host sample back to a PNG sample: 8-bit stays 8-bit; 16-bit and float go to 0..65535.
uint16_t From16(uint16_t v);
uint16_t FromFloat(float v);

// A new world of the image's size at depth, rows padded as a host pads them.
std::shared_ptr<corvane_test::World> ToWorld(const Image &image, corvane_test::Depth depth,
                                             A_long row_padding = 16);

// The world's pixels as an image: 8 bits for 8-bit worlds, 16 bits otherwise.
Image FromWorld(const corvane_test::World &world);

} // namespace corvane_render

// Reading PNG and JPEG files into RGBA images.
#pragma once

#include "Image.h"

#include <string>

namespace corvane_render {

// Checks that path holds a PNG or JPEG picture without decoding it; "" or a message.
std::string ProbeImage(const std::string &path);

// Decodes path; 16-bit PNGs keep 16 bits, everything else comes as 8 bits. Any
// channel count (grey, grey + alpha, RGB, RGBA) becomes RGBA, opaque when the
// file has no alpha. Throws std::runtime_error with a one-line message.
Image ReadImage(const std::string &path);

} // namespace corvane_render

// Our PNG encoder: RGBA, 8 or 16 bits per sample, compressed with zlib.
#pragma once

#include "Image.h"

#include <string>
#include <vector>

namespace corvane_render {

// The whole PNG file; throws std::runtime_error when compression fails.
std::vector<uint8_t> EncodePng(const Image &image);

// Encodes and writes path; throws std::runtime_error with a one-line message.
void WritePng(const std::string &path, const Image &image);

} // namespace corvane_render

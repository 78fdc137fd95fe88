// Writing RGBA images as PNG with libpng: 8 or 16 bits per sample, a fast
// compression level.
#pragma once

#include "FileIdentity.h"
#include "Image.h"

#include <string>
#include <vector>

namespace corvane_render {

// The whole PNG file; throws std::runtime_error for an empty image, a depth
// other than 8 or 16, or a failure inside libpng.
std::vector<uint8_t> EncodePng(const Image &image);

// Encodes and puts the file at path through a temporary file (ReplaceFile),
// never over one of keep. Throws std::runtime_error with a one-line message.
void WritePng(const std::string &path, const Image &image, const std::vector<FileId> &keep = {});

} // namespace corvane_render

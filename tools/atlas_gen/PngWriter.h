// Minimal PNG encoder: 8-bit RGB, not interlaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlas_gen {

// rgb holds width x height pixels, three bytes each, rows from the top.
// Returns false when the file cannot be written or compression fails.
bool WriteRgbPng(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb);

} // namespace atlas_gen

// The two decoders behind ReadImage. Each reads an open file from its start
// and throws DecodeError with the library's reason, or a size problem.
#pragma once

#include "Image.h"
#include "PictureLimits.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace corvane_render {

struct DecodeError : std::runtime_error {
    explicit DecodeError(const std::string &why) : std::runtime_error(why) {}
};
// The picture is readable but larger than the limits.
struct TooLarge : std::runtime_error {
    explicit TooLarge(const std::string &why) : std::runtime_error(why) {}
};

// With header_only, the image has its size and depth but no samples.
Image DecodePng(FILE *file, const PictureLimits &limits, bool header_only);
Image DecodeJpeg(FILE *file, const PictureLimits &limits, bool header_only);

} // namespace corvane_render

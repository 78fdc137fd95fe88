// The two decoders behind ReadImage. Each reads an open file from its start
// and throws DecodeError with the library's reason, or a size problem.
#pragma once

#include "Image.h"
#include "PictureLimits.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace corvane_render {

// The file is of the decoder's kind but cannot be read: damaged, or cut short.
struct DecodeError : std::runtime_error {
    explicit DecodeError(const std::string &why, bool cut_short = false)
        : std::runtime_error(why), truncated(cut_short) {}
    bool truncated;
};
// The picture is readable but larger than the limits.
struct TooLarge : std::runtime_error {
    explicit TooLarge(const std::string &why) : std::runtime_error(why) {}
};

// With header_only, the image has its size and depth but no samples.
Image DecodePng(FILE *file, const PictureLimits &limits, bool header_only);
Image DecodeJpeg(FILE *file, const PictureLimits &limits, bool header_only);

} // namespace corvane_render

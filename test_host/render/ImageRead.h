// Reading the user's PNG and JPEG files into RGBA images, with libpng and
// libjpeg-turbo under their own error handling.
#pragma once

#include "Image.h"
#include "PictureLimits.h"

#include <string>

namespace corvane_render {

// Decodes path, told PNG from JPEG by its first bytes; 16-bit PNGs keep 16
// bits, everything else comes as 8 bits. Grey, grey + alpha, palette, RGB,
// RGBA and CMYK pictures become RGBA, opaque when the file has no alpha. A
// picture beyond limits is refused from its header, before its pixels are
// decoded. Throws std::runtime_error with a one-line message naming path.
Image ReadImage(const std::string &path, const PictureLimits &limits = PictureLimits());

// The checks ReadImage makes up to the picture's header: "" when they pass,
// else the message ReadImage would throw. Decodes no pixels. When they pass,
// header (if given) gets the picture's size and depth, with no samples.
std::string ProbeImage(const std::string &path, const PictureLimits &limits = PictureLimits(),
                       Image *header = nullptr);

} // namespace corvane_render

// How large a picture the tool takes, judged from the file's header before any
// pixel is decoded.
#pragma once

#include <cstdint>
#include <string>

namespace corvane_render {

// The plug-in's frame objects hold 16-bit sizes.
constexpr long kPluginLargestSide = 65535;
// The largest frame: at the bytes a pixel of MemoryNeeds.h, 3.2 GB (8-bit)
// to 5 GB (float) while it is read, rendered and written.
constexpr uint64_t kPixelBudget = 40000000;

struct PictureLimits {
    long largest_side = kPluginLargestSide;
    uint64_t largest_area = kPixelBudget;
};

// The plug-in's limit, the render context's largest texture (when it can be
// asked) and the budget.
PictureLimits RendererLimits();

// "" when a width x height picture fits, else "picture too large: ...".
std::string SizeProblem(uint64_t width, uint64_t height, const PictureLimits &limits);

// The render context's GL_MAX_TEXTURE_SIZE, asked of a context like the
// plug-in's; 0 when no such context can be made here.
long LargestTextureSide();

} // namespace corvane_render

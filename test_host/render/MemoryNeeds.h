// What a frame and a render thread cost corvane-render in memory. The
// figures are the growth of the peak address space, measured with
// bench/render_tool/measure_memory.sh on Mesa 22.3's llvmpipe with 8 cores:
// one frame at 1000x1000 and at 3000x3000 for each depth, every layer and
// the connection lines drawn, and 1 to 33 render threads on small frames.
// Resident memory grows by as much a pixel; a thread's resident cost is less
// (about 19 MiB), most of its address space
// being the stacks of llvmpipe's rasterizer threads (one per core, 8 MiB
// each). Re-measure after a change to what a render keeps.
#pragma once

#include "corvane_test_host/World.h"

#include <cstdint>

namespace corvane_render {

// Read, converted to the host's world, rendered (with the render data's
// frame-size textures) and written, a pixel at each host depth.
constexpr uint64_t kFrameBytesPerPixel8 = 85;
constexpr uint64_t kFrameBytesPerPixel16 = 97;
constexpr uint64_t kFrameBytesPerPixelFloat = 128;
// A render thread's context, programs and llvmpipe's threads behind it.
constexpr uint64_t kRenderThreadBytes = uint64_t(75) << 20;
// Kept free of frames: the tool's own slack beyond the figures above.
constexpr uint64_t kBudgetMargin = uint64_t(512) << 20;

// The memory one frame of width x height needs at depth, without its thread.
uint64_t FrameNeed(uint64_t width, uint64_t height, corvane_test::Depth depth);

} // namespace corvane_render

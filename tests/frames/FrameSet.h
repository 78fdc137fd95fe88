// A fixed set of frames rendered through the test host, the same on every
// platform, so builds can be compared byte for byte.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane_frames {

struct FrameCase {
    std::string name;
    corvane_test::Depth depth;
    void (*configure)(corvane_test::Instance &instance);
};

// Every parameter set at every depth.
std::vector<FrameCase> AllFrameCases();

// Rendered pixels of one frame, rows without padding, and the command results.
struct RenderedFrame {
    PF_Err pre_render = PF_Err_NONE;
    PF_Err smart_render = PF_Err_NONE;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> input_pixels;
};

// The host must have run GLOBAL_SETUP and PARAMS_SETUP. Safe to call from
// several threads at once.
RenderedFrame RenderFrame(corvane_test::TestHost &host, const FrameCase &frame);

} // namespace corvane_frames

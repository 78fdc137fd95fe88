// A fixed set of frames and parameters rendered through a plug-in build by the
// test host, so that two builds of the effect can be compared byte for byte.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mac_plugin {

struct FrameSpec {
    int scene;                     // which picture (see MakeInput)
    corvane_test::Depth depth;
    A_long width, height;
    int parameterSet;              // which values (see ApplyParameterSet)
};

// Keyed regions on a coloured background at each depth, with two sets of values.
const std::vector<FrameSpec> &FrameSet();

// A frame wider than any texture OpenGL makes here: the render fails in the
// frame resources with a GL error.
FrameSpec OversizedFrame();

// Parameter set 0 keeps the defaults; set 1 changes most of the look.
void ApplyParameterSet(corvane_test::Instance &instance, int set);

std::shared_ptr<corvane_test::World> MakeInput(const FrameSpec &frame);

// The result of one SMART_PRE_RENDER + SMART_RENDER and the output's pixels,
// row after row without padding.
struct Rendered {
    PF_Err preRender = PF_Err_NONE;
    PF_Err render = PF_Err_NONE;
    std::vector<uint8_t> pixels;
};

// Renders frame on the calling thread; instances[set] hold the values.
Rendered Render(corvane_test::TestHost &host, std::vector<corvane_test::Instance> &instances,
                const FrameSpec &frame);

// One instance per parameter set, after the host's PARAMS_SETUP.
std::vector<corvane_test::Instance> MakeInstances(const corvane_test::TestHost &host);

} // namespace mac_plugin

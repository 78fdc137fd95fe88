#pragma once
// Reference model of what a render finds before the overlay pass: the key
// mask the mask pass draws, and the boxes detection reads from it.
#include "overlay_inputs.h"

#include <vector>

namespace overlay_model {

// 1 where the pixel keys, else 0; row 0 first.
std::vector<float> keyMaskOf(const Frame& frame, const Uniforms& u);

// The mask's regions as detection boxes them: seeds on the grid of the
// sampling step in scan order, each grown through the pixels half a step
// away in the eight directions, its pixel centres widened by 0.005 and
// clamped to the frame; at most 512 boxes.
Boxes detectBoxes(const std::vector<float>& mask, int width, int height, int step);

} // namespace overlay_model

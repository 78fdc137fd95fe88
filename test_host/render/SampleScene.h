// The picture rendered when no input is given: a dark gradient with saturated
// blue (#0000ff) shapes of several sizes, a few shapes in other colours, soft edges.
#pragma once

#include "Image.h"

namespace corvane_render {

constexpr int kSampleWidth = 960;
constexpr int kSampleHeight = 540;
constexpr const char *kSampleKeyColor = "#0000ff";

Image SampleScene();

} // namespace corvane_render

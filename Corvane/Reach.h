// How far the overlay's elements reach, for the CPU's bounds: the overlay
// program's own screening functions (shaders/shared/reach.glsl), compiled
// here as C++.
#pragma once

namespace corvane {

float MarkerReach(float size, float lineThickness);
float StrokeReach(float lineThickness);
// -1 without heads.
float ArrowHeadReach(bool arrows, bool filled, float size, float angle, float lineThickness);

// The label area of a box with normalised minimum corner (x, y) in a
// width x height frame, in pixels: x in [x0, x1), y in [y0, y1).
struct LabelArea {
    float x0, y0, x1, y1;
};
LabelArea LabelAreaOf(float x, float y, int width, int height, float fontScale, float verticalOffset);

} // namespace corvane

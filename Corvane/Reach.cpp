#include "Reach.h"

namespace corvane {
namespace {
// The few GLSL types and built-ins that the shared file uses, in 32-bit
// floats as the program computes.
namespace glsl {

struct vec4 {
    vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    float x, y, z, w;
};

float abs(float v) { return v < 0.0f ? -v : v; }
float max(float a, float b) { return a < b ? b : a; }

// The program uses every function of the file; the CPU's bounds need fewer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include "shared/reach.glsl"
#pragma GCC diagnostic pop

} // namespace glsl
} // namespace

float MarkerReach(float size, float lineThickness) { return glsl::markerReach(size, lineThickness); }

float StrokeReach(float lineThickness) { return glsl::strokeReach(lineThickness); }

float ArrowHeadReach(bool arrows, bool filled, float size, float angle, float lineThickness) {
    return glsl::arrowHeadReach(arrows ? 1 : 0, filled ? 1 : 0, size, angle, lineThickness);
}

LabelArea LabelAreaOf(float x, float y, int width, int height, float fontScale, float verticalOffset) {
    // The label's digits as the program counts them, from the box's corner in pixels.
    const float W = float(width), H = float(height);
    const int slots = glsl::countDigits(int(x * W)) + glsl::countDigits(int(y * H)) + 5;
    const float startX = x * W;
    const float startY = glsl::labelTop(y * H, H, fontScale, verticalOffset);
    const glsl::vec4 area = glsl::labelArea(startX, startY, slots, fontScale);
    return {area.x, area.y, area.z, area.w};
}

} // namespace corvane

#include "SampleScene.h"

#include <algorithm>
#include <cmath>

namespace corvane_render {
namespace {

struct Shape {
    bool round;          // ellipse, else rectangle
    float cx, cy, rx, ry; // centre and half sizes in pixels
    uint8_t r, g, b;
};

// How much of pixel (x, y) the shape covers, with a soft edge of about two pixels.
float Coverage(const Shape &s, float x, float y) {
    const float dx = (x + 0.5f - s.cx), dy = (y + 0.5f - s.cy);
    float outside; // signed distance outside the edge, in pixels (roughly, for ellipses)
    if (s.round) {
        const float k = std::sqrt((dx * dx) / (s.rx * s.rx) + (dy * dy) / (s.ry * s.ry));
        outside = (k - 1.f) * std::min(s.rx, s.ry);
    } else {
        outside = std::max(std::fabs(dx) - s.rx, std::fabs(dy) - s.ry);
    }
    return std::clamp(0.5f - outside / 2.f, 0.f, 1.f);
}

const Shape kShapes[] = {
    // blue targets, large to small (blue, so the default green markers show on them)
    {false, 180, 150, 90, 60, 0, 0, 255},
    {true, 520, 120, 55, 55, 0, 0, 255},
    {false, 800, 200, 40, 90, 0, 0, 255},
    {true, 300, 400, 70, 40, 0, 0, 255},
    {false, 640, 430, 25, 25, 0, 0, 255},
    {true, 860, 460, 14, 14, 0, 0, 255},
    // distractors
    {false, 420, 280, 50, 30, 230, 40, 40},
    {true, 110, 420, 35, 35, 60, 200, 90},
    {false, 700, 90, 30, 20, 240, 200, 30},
    {true, 560, 300, 22, 40, 200, 40, 200},
};

} // namespace

Image SampleScene() {
    Image image = BlankImage(kSampleWidth, kSampleHeight, 8);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float fx = float(x) / float(image.width), fy = float(y) / float(image.height);
            float c[3] = {12 + 24 * fx, 14 + 18 * fy, 30 + 40 * (1 - fy) * (0.5f + 0.5f * fx)};
            for (const Shape &s : kShapes) {
                const float a = Coverage(s, float(x), float(y));
                if (a <= 0.f) continue;
                c[0] += (s.r - c[0]) * a;
                c[1] += (s.g - c[1]) * a;
                c[2] += (s.b - c[2]) * a;
            }
            uint16_t *d = image.At(x, y);
            for (int i = 0; i < 3; ++i) d[i] = uint16_t(std::lround(std::clamp(c[i], 0.f, 255.f)));
            d[3] = 255;
        }
    }
    return image;
}

} // namespace corvane_render

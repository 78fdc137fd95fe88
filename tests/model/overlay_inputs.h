#pragma once
// Everything one overlay draw depends on: the uniforms, the input picture,
// the box list and the digit atlas. Shared by the CPU model and the GPU runner.
#include <array>
#include <optional>
#include <vector>

namespace overlay_model {

using Vec4f = std::array<float, 4>;

struct Uniforms {
    Vec4f keyColor{0, 1, 0, 1};
    float threshold = 50;
    int showMask = 0;
    float blurStrength = 0;
    float multiplier16bit = 1;
    int alphaLayerMode = 0;

    Vec4f borderColor{1, 0, 0, 1};
    float borderThickness = 2;
    Vec4f fillColor{0, 0, 1, 1};
    float fillOpacity = 0;
    int boxEnabled = 0;
    int gapEnabled = 0;
    float gapSize = 0.3f;

    Vec4f textColor{1, 1, 1, 1};
    float textScale = 7;
    float textVerticalOffset = -0.032f;
    int textEnabled = 0;

    int markerType = 0;
    int markerEnabled = 0;
    Vec4f markerColor{1, 1, 0, 1};
    float markerSize = 5;
    float markerLineThickness = 1;

    Vec4f lineColor{0, 1, 1, 1}; // alpha carries Line Opacity
    int linesEnabled = 0;
    int connectionType = 0;
    float lineThickness = 1;
    float curvature = 0.5f;
    int dashEnabled = 0;
    float dashLength = 10;
    float gapLength = 10;

    int arrowEnabled = 0;
    float arrowSize = 15;
    float arrowAngle = 0.5f;
    float arrowPosition = 0.5f;
    int arrowFilled = 0;
};

// Host-order texels (alpha, red, green, blue), row 0 first.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Vec4f> argb;

    const Vec4f& at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Normalised (min x, min y, max x, max y) per box.
using Boxes = std::vector<Vec4f>;

// A synthetic atlas: every texel of glyph cell i holds cellValue[i] in red,
// green and blue, every texel outside the cells 0. No value: no atlas bound.
using AtlasCells = std::optional<std::array<float, 13>>;

inline Frame solidFrame(int width, int height, Vec4f argb)
{
    return Frame{width, height, std::vector<Vec4f>(static_cast<size_t>(width) * height, argb)};
}

} // namespace overlay_model

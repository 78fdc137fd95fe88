// The overlay program's uniform values for one draw, and the one mapping from
// the effect's values to them. The overlay pass and the reference draw both
// set their uniforms through here.
#pragma once

#include "AE_Host.h"
#include "Detection.h"

#include <glbinding/gl/types.h>

#include <array>

namespace corvane {

using UniformColour = std::array<float, 4>; // red, green, blue, alpha in 0..1

// One field per uniform of the overlay program's table, as the program receives it.
struct OverlayUniforms {
    UniformColour keyColor{};
    float threshold = 0;
    int showMask = 0;
    float blurStrength = 0;
    float multiplier16bit = 1;
    int alphaLayerMode = 0;
    UniformColour borderColor{};
    float borderThickness = 0;
    UniformColour fillColor{};
    float fillOpacity = 0;
    int boxEnabled = 0;
    int gapEnabled = 0;
    float gapSize = 0;
    UniformColour textColor{};
    float textScale = 0;
    float textVerticalOffset = 0;
    int textEnabled = 0;
    int markerType = 0;
    int markerEnabled = 0;
    UniformColour markerColor{};
    float markerSize = 0;
    float markerLineThickness = 0;
    UniformColour lineColor{}; // its alpha is Line Opacity
    int linesEnabled = 0;
    int connectionType = 0;
    float lineThickness = 0;
    float curvature = 0;
    int dashEnabled = 0;
    float dashLength = 0;
    float gapLength = 0;
    int arrowEnabled = 0;
    float arrowSize = 0;
    float arrowAngle = 0;
    float arrowPosition = 0;
    int arrowFilled = 0;
    int bboxCount = 0; // at most 512
};

// The overlay pass's values (RenderGL's arguments after the input texture, in
// its order) as the program's uniforms.
OverlayUniforms MapOverlayUniforms(const PF_Pixel &keyColor, float threshold, bool showMask,
                                   float blurStrength, float multiplier16bit, const BoundingBox &boxes,
                                   bool alphaLayer, const PF_Pixel &borderColor, float borderThickness,
                                   const PF_Pixel &fillColor, float fillOpacity, bool boxEnabled,
                                   bool gapsEnabled, float gapSize, const PF_Pixel &textColor,
                                   float fontScale, float textVerticalOffset, bool textEnabled,
                                   int markerType, const PF_Pixel &markerColor, float markerSize,
                                   float markerLineThickness, bool markersEnabled, bool linesEnabled,
                                   const PF_Pixel &lineColor, float lineOpacity, float lineThickness,
                                   float curvature, bool dashesEnabled, float dashLength,
                                   float dashGapLength, int connectionType, bool arrowsEnabled,
                                   float arrowSize, float arrowAngle, float arrowPosition,
                                   bool arrowsFilled);

// Maps pixels (0,0)..(width,height) onto the viewport.
vmath::Matrix4 FrameProjection(int width, int height);

// Sets the projection for width x height and every uniform of the table on
// the current program, in table order, the samplers to units 1 (mask), 2
// (atlas) and 0 (input) and bboxCount last. A name the program lacks has
// location -1, which OpenGL ignores.
void SetOverlayUniforms(gl::GLuint program, const OverlayUniforms &u, int width, int height);

} // namespace corvane

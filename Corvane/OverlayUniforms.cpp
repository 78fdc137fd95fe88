/*
 * Maps the effect's parameters into an OverlayUniforms value and writes that value into a
 * program's uniforms by name. MapOverlayUniforms converts colours from 8-bit channels to the range
 * 0 to 1, turns booleans into 0 or 1 and caps the box count. SetOverlayUniforms then sets each
 * field, the pixel-to-clip projection and the sampler units on a program that must already be
 * current, because glUniform acts on the current program. A name the program lacks gives location
 * -1, which OpenGL ignores, so one call serves programs that use any subset of the names.
 */
#include "OverlayUniforms.h"

#include <glbinding/gl/gl.h>

#include <algorithm>

using namespace gl;

namespace corvane {
namespace {

UniformColour Colour(const PF_Pixel &c) {
    // A channel value of 128 becomes 0.502, and 255 becomes 1.
    return {c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, c.alpha / 255.0f};
}

// The program takes its switches as int uniforms.
int Flag(bool on) { return on ? 1 : 0; }

// Uniform setters by name on one program.
struct Setter {
    GLuint program;
    // The location is looked up on every call; none are cached.
    GLint at(const char *name) const { return glGetUniformLocation(program, name); }
    void f(const char *name, float v) const { glUniform1f(at(name), v); }
    void i(const char *name, int v) const { glUniform1i(at(name), v); }
    void v4(const char *name, const UniformColour &c) const { glUniform4f(at(name), c[0], c[1], c[2], c[3]); }
};

} // namespace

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
                                   bool arrowsFilled) {
    // Fields are copied one to one from the parameters; only the line colour and the box count are
    // changed on the way.
    OverlayUniforms u;
    u.keyColor = Colour(keyColor);
    u.threshold = threshold;
    u.showMask = Flag(showMask);
    u.blurStrength = blurStrength;
    u.multiplier16bit = multiplier16bit;
    u.alphaLayerMode = Flag(alphaLayer);
    u.borderColor = Colour(borderColor);
    u.borderThickness = borderThickness;
    u.fillColor = Colour(fillColor);
    u.fillOpacity = fillOpacity;
    u.boxEnabled = Flag(boxEnabled);
    u.gapEnabled = Flag(gapsEnabled);
    u.gapSize = gapSize;
    u.textColor = Colour(textColor);
    u.textScale = fontScale;
    u.textVerticalOffset = textVerticalOffset;
    u.textEnabled = Flag(textEnabled);
    u.markerType = markerType;
    u.markerEnabled = Flag(markersEnabled);
    u.markerColor = Colour(markerColor);
    u.markerSize = markerSize;
    u.markerLineThickness = markerLineThickness;
    // The line colour's own alpha plays no part: Line Opacity is the lines' alpha.
    u.lineColor = {lineColor.red / 255.0f, lineColor.green / 255.0f, lineColor.blue / 255.0f, lineOpacity};
    u.linesEnabled = Flag(linesEnabled);
    u.connectionType = connectionType;
    u.lineThickness = lineThickness;
    u.curvature = curvature;
    u.dashEnabled = Flag(dashesEnabled);
    u.dashLength = dashLength;
    u.gapLength = dashGapLength;
    u.arrowEnabled = Flag(arrowsEnabled);
    u.arrowSize = arrowSize;
    u.arrowAngle = arrowAngle;
    u.arrowPosition = arrowPosition;
    u.arrowFilled = Flag(arrowsFilled);
    // No more than kMaxBoxes boxes are counted, whatever boxes holds, and UploadBoxes writes
    // exactly this count.
    u.bboxCount = int(std::min(boxes.boxCount(), BoundingBox::kMaxBoxes));
    return u;
}

vmath::Matrix4 FrameProjection(int width, int height) {
    // The matrix combines a scale of 2/width and 2/height with a shift of -1 on x and y; a
    // 1920-wide frame scales x by about 0.00104.
    const float sx = 2.0f / float(width);
    const float sy = 2.0f / float(height);
    return vmath::Matrix4::translation(-1.0f, -1.0f, 0.0f) * vmath::Matrix4::scale(sx, sy, 1.0f);
}

void SetOverlayUniforms(GLuint program, const OverlayUniforms &u, int width, int height) {
    const Setter s{program};
    // This is the same projection the keying programs get from SetKeyUniforms, so both kinds of
    // program place pixels alike.
    glUniformMatrix4fv(s.at("ModelviewProjection"), 1, GL_FALSE, FrameProjection(width, height).data());
    s.v4("keyColor", u.keyColor);
    s.f("threshold", u.threshold);
    s.i("showMask", u.showMask);
    s.f("blurStrength", u.blurStrength);
    s.f("multiplier16bit", u.multiplier16bit);
    s.i("alphaLayerMode", u.alphaLayerMode);
    s.v4("BOX_BORDER_COLOR", u.borderColor);
    s.f("BOX_BORDER_THICKNESS", u.borderThickness);
    s.v4("BOX_FILL_COLOR", u.fillColor);
    s.f("BOX_FILL_OPACITY", u.fillOpacity);
    s.i("BOX_ENABLED", u.boxEnabled);
    s.i("BOX_ENABLE_GAP", u.gapEnabled);
    s.f("BOX_GAP_SIZE", u.gapSize);
    s.v4("TEXT_COLOR", u.textColor);
    s.f("TEXT_SCALE", u.textScale);
    s.f("TEXT_VERTICAL_OFFSET", u.textVerticalOffset);
    s.i("TEXT_ENABLED", u.textEnabled);
    s.i("MARKER_TYPE", u.markerType);
    s.i("MARKER_ENABLED", u.markerEnabled);
    s.v4("MARKER_COLOR", u.markerColor);
    s.f("MARKER_SIZE", u.markerSize);
    s.f("MARKER_LINE_THICKNESS", u.markerLineThickness);
    s.v4("CONNECTION_LINE_COLOR", u.lineColor);
    s.i("CONNECTION_LINE_ENABLED", u.linesEnabled);
    s.i("CONNECTION_TYPE", u.connectionType);
    s.f("CONNECTION_LINE_THICKNESS", u.lineThickness);
    s.f("CONNECTION_BEZIER_CURVATURE", u.curvature);
    s.i("CONNECTION_ENABLE_DASH", u.dashEnabled);
    s.f("CONNECTION_LINE_DASH_LENGTH", u.dashLength);
    s.f("CONNECTION_LINE_GAP_LENGTH", u.gapLength);
    s.i("ARROW_ENABLED", u.arrowEnabled);
    s.f("ARROW_SIZE", u.arrowSize);
    s.f("ARROW_ANGLE", u.arrowAngle);
    s.f("ARROW_POSITION", u.arrowPosition);
    s.i("ARROW_FILLED", u.arrowFilled);
    // Sampler units match the textures UseOverlayProgram binds: the mask on 1, the digit atlas on
    // 2 and the input on 0.
    s.i("maskTexture", 1);
    s.i("fontTexture", 2);
    s.i("videoTexture", 0);
    // This is the capped count from MapOverlayUniforms, the same number of boxes that UploadBoxes
    // writes.
    s.i("bboxCount", u.bboxCount);
}

} // namespace corvane

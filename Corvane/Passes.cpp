#include "Passes.h"

#include <glbinding/gl/gl.h>

#include <algorithm>

using namespace gl;

namespace corvane {
namespace {

constexpr int kMaxBoxes = 512;

// Uniform setters by name; a name the program lacks gives location -1, which GL ignores.
struct Uniforms {
    GLuint program;
    void f(const char *name, float v) const { glUniform1f(glGetUniformLocation(program, name), v); }
    void i(const char *name, int v) const { glUniform1i(glGetUniformLocation(program, name), v); }
    void colour(const char *name, const PF_Pixel &c) const {
        glUniform4f(glGetUniformLocation(program, name), c.red / 255.0f, c.green / 255.0f,
                    c.blue / 255.0f, c.alpha / 255.0f);
    }
    void matrix(const char *name, const vmath::Matrix4 &m) const {
        glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.data());
    }
};

} // namespace

vmath::Matrix4 Projection(int width, int height) {
    const float sx = 2.0f / float(width);
    const float sy = 2.0f / float(height);
    return vmath::Matrix4::translation(-1.0f, -1.0f, 0.0f) * vmath::Matrix4::scale(sx, sy, 1.0f);
}

void RenderQuad(GLuint quadVertexBuffer) {
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer);
    const GLsizei stride = 5 * sizeof(float);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void *>(3 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void RenderGL(const RenderDataPtr &renderData, int width, int height, GLuint inputTexture,
              const PF_Pixel &keyColor, float threshold, bool showMask, float blurStrength,
              float multiplier16bit, const BoundingBox &boxes, bool alphaLayer,
              const PF_Pixel &borderColor, float borderThickness, const PF_Pixel &fillColor,
              float fillOpacity, bool boxEnabled, bool gapsEnabled, float gapSize,
              const PF_Pixel &textColor, float fontScale, float textVerticalOffset,
              bool textEnabled, int markerType, const PF_Pixel &markerColor, float markerSize,
              float markerLineThickness, bool markersEnabled, bool linesEnabled,
              const PF_Pixel &lineColor, float lineOpacity, float lineThickness, float curvature,
              bool dashesEnabled, float dashLength, float dashGapLength, int connectionType,
              bool arrowsEnabled, float arrowSize, float arrowAngle, float arrowPosition,
              bool arrowsFilled) {
    const auto &rd = *renderData;

    // Premultiplied "over"; the target starts transparent, so each pixel gets the program's output.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);

    const vmath::Matrix4 projection = Projection(width, height);
    glUseProgram(rd.overlayProgram);

    const Uniforms u{rd.overlayProgram};
    u.matrix("ModelviewProjection", projection);
    u.colour("keyColor", keyColor);
    u.f("threshold", threshold);
    u.i("showMask", showMask ? 1 : 0);
    u.f("blurStrength", blurStrength);
    u.f("multiplier16bit", multiplier16bit);
    u.i("alphaLayerMode", alphaLayer ? 1 : 0);
    u.colour("BOX_BORDER_COLOR", borderColor);
    u.f("BOX_BORDER_THICKNESS", borderThickness);
    u.colour("BOX_FILL_COLOR", fillColor);
    u.f("BOX_FILL_OPACITY", fillOpacity);
    u.i("BOX_ENABLED", boxEnabled ? 1 : 0);
    u.i("BOX_ENABLE_GAP", gapsEnabled ? 1 : 0);
    u.f("BOX_GAP_SIZE", gapSize);
    u.colour("TEXT_COLOR", textColor);
    u.f("TEXT_SCALE", fontScale);
    u.f("TEXT_VERTICAL_OFFSET", textVerticalOffset);
    u.i("TEXT_ENABLED", textEnabled ? 1 : 0);
    u.i("MARKER_TYPE", markerType);
    u.i("MARKER_ENABLED", markersEnabled ? 1 : 0);
    u.colour("MARKER_COLOR", markerColor);
    u.f("MARKER_SIZE", markerSize);
    u.f("MARKER_LINE_THICKNESS", markerLineThickness);
    // The line colour's own alpha plays no part: Line Opacity is the lines' alpha.
    glUniform4f(glGetUniformLocation(rd.overlayProgram, "CONNECTION_LINE_COLOR"), lineColor.red / 255.0f,
                lineColor.green / 255.0f, lineColor.blue / 255.0f, lineOpacity);
    u.i("CONNECTION_LINE_ENABLED", linesEnabled ? 1 : 0);
    u.i("CONNECTION_TYPE", connectionType);
    u.f("CONNECTION_LINE_THICKNESS", lineThickness);
    u.f("CONNECTION_BEZIER_CURVATURE", curvature);
    u.i("CONNECTION_ENABLE_DASH", dashesEnabled ? 1 : 0);
    u.f("CONNECTION_LINE_DASH_LENGTH", dashLength);
    u.f("CONNECTION_LINE_GAP_LENGTH", dashGapLength);
    u.i("ARROW_ENABLED", arrowsEnabled ? 1 : 0);
    u.f("ARROW_SIZE", arrowSize);
    u.f("ARROW_ANGLE", arrowAngle);
    u.f("ARROW_POSITION", arrowPosition);
    u.i("ARROW_FILLED", arrowsFilled ? 1 : 0);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rd.keyMaskTexture);
    u.i("maskTexture", 1);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, rd.digitAtlasTexture);
    u.i("fontTexture", 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, inputTexture);
    u.i("videoTexture", 0);

    const int count = std::min<int>(int(boxes.coords.size() / 4), kMaxBoxes);
    if (count > 0) {
        glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(count) * 4 * sizeof(float), boxes.coords.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    u.i("bboxCount", count);

    glBindVertexArray(rd.quadVertexArray);
    RenderQuad(rd.quadVertexBuffer);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

void SwizzleGL(const RenderDataPtr &renderData, int width, int height, GLuint sourceTexture,
               float multiplier16bit) {
    const auto &rd = *renderData;
    glUseProgram(rd.swizzleProgram);
    const Uniforms u{rd.swizzleProgram};
    u.matrix("ModelviewProjection", Projection(width, height));
    u.f("multiplier16bit", multiplier16bit);
    AESDK_OpenGL::AESDK_OpenGL_BindTextureToTarget(rd.swizzleProgram, int32_t(sourceTexture), "videoTexture");
    glBindVertexArray(rd.quadVertexArray);
    RenderQuad(rd.quadVertexBuffer);
    glBindVertexArray(0);
    glUseProgram(0);
    glFlush();
}

void ClearTarget(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, GLuint texture, int width,
                 int height) {
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(renderData, texture);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DrawOverlay(const RenderDataPtr &rd, int width, int height, GLuint inputTexture,
                 const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                 const BoundingBox &boxes) {
    RenderGL(rd, width, height, inputTexture, v.keyColor, v.threshold, showMask, v.blurStrength,
             multiplier16bit, boxes, alphaLayer, v.borderColor, v.borderThickness, v.fillColor,
             v.fillOpacity, v.boxEnabled, v.gapsEnabled, v.gapSize, v.textColor, v.fontScale,
             v.textVerticalOffset, v.textEnabled, v.markerType, v.markerColor, v.markerSize,
             v.markerLineThickness, v.markersEnabled, v.linesEnabled, v.lineColor, v.lineOpacity,
             v.lineThickness, v.curvature, v.dashesEnabled, v.dashLength, v.dashGapLength,
             v.connectionType, v.arrowsEnabled, v.arrowSize, v.arrowAngle, v.arrowPosition,
             v.arrowsFilled);
}

} // namespace corvane

/*
 * Draws full-frame quads with the overlay and swizzle programs. RenderGL maps the overlay pass's
 * values into uniforms and draws them with the general overlay program in one quad.
 * RenderGLWithValues feeds it from a RenderValues through WithOverlayArguments, so the argument
 * order is kept in one place. SwizzleGL runs the swizzle program over a source texture, and
 * ClearTarget prepares a target texture to draw into.
 */
#include "Passes.h"

#include <glbinding/gl/gl.h>

#include "OverlayDraw.h"
#include "OverlayUniforms.h"

#include <algorithm>
#include <vector>

using namespace gl;

namespace corvane {

// The buffer holds four vertices of five floats each, a stride of 20 bytes. Attribute 0 is a
// 3-float position at offset 0 and attribute 1 a 2-float coordinate at byte 12, drawn as a
// two-triangle strip. Attributes and the buffer binding are turned off afterwards, in whichever
// vertex array the caller bound.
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
    // The uniforms are rebuilt on every call, from the same mapping that the frame's specialised
    // programs use.
    const OverlayUniforms u = MapOverlayUniforms(
        keyColor, threshold, showMask, blurStrength, multiplier16bit, boxes, alphaLayer, borderColor,
        borderThickness, fillColor, fillOpacity, boxEnabled, gapsEnabled, gapSize, textColor, fontScale,
        textVerticalOffset, textEnabled, markerType, markerColor, markerSize, markerLineThickness, markersEnabled,
        linesEnabled, lineColor, lineOpacity, lineThickness, curvature, dashesEnabled, dashLength, dashGapLength,
        connectionType, arrowsEnabled, arrowSize, arrowAngle, arrowPosition, arrowsFilled);
    // The blend mode is set before the program and quad, so the overlay combines with what the
    // target already holds.
    SetBlend(Blend::Over);
    UseOverlayProgram(*renderData, renderData->overlayProgram, width, height, inputTexture, u);
    // Boxes are uploaded after the program is in use and before the quad that reads them.
    UploadBoxes(*renderData, u, boxes);
    DrawQuadIn(*renderData, width, height, nullptr);
    EndOverlayDraw();
}

void SwizzleGL(const RenderDataPtr &renderData, int width, int height, GLuint sourceTexture,
               float multiplier16bit) {
    // Projection, the 16-bit multiplier and the source texture are set on every call. The program
    // and vertex array are unbound afterwards, and glFlush submits the work.
    const auto &rd = *renderData;
    // The 8- and 16-bit targets take the values as they are; a renderer that
    // dithered would move them by a code.
    glDisable(GL_DITHER);
    glUseProgram(rd.swizzleProgram);
    // Locations are looked up by name each call; a name the program lacks gives -1, and OpenGL
    // ignores setting it.
    glUniformMatrix4fv(glGetUniformLocation(rd.swizzleProgram, "ModelviewProjection"), 1, GL_FALSE,
                       FrameProjection(width, height).data());
    glUniform1f(glGetUniformLocation(rd.swizzleProgram, "multiplier16bit"), multiplier16bit);
    AESDK_OpenGL::AESDK_OpenGL_BindTextureToTarget(rd.swizzleProgram, int32_t(sourceTexture), "videoTexture");
    // RenderQuad enables its attributes in this vertex array, so it must be bound first.
    glBindVertexArray(rd.quadVertexArray);
    RenderQuad(rd.quadVertexBuffer);
    glBindVertexArray(0);
    glUseProgram(0);
    glFlush();
}

void ClearTarget(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, GLuint texture, int width,
                 int height) {
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(renderData, texture);
    // The viewport serves the draws that follow. glClear itself covers the whole attachment unless
    // scissoring is on.
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderGLWithValues(const RenderDataPtr &renderData, int width, int height, GLuint inputTexture,
                        const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                        const BoundingBox &boxes) {
    // The generic lambda forwards every value that WithOverlayArguments unpacks straight into
    // RenderGL. A value added to one must go in the same position in the other.
    WithOverlayArguments(v, showMask, alphaLayer, multiplier16bit, boxes, [&](const auto &...a) {
        RenderGL(renderData, width, height, inputTexture, a...);
    });
}

} // namespace corvane

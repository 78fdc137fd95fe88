#include "Passes.h"

#include <glbinding/gl/gl.h>

#include "LayerRects.h"
#include "OverlayUniforms.h"
#include "OverlayVariants.h"
#include "SpanningTree.h"

#include <algorithm>
#include <vector>

using namespace gl;

namespace corvane {
namespace {

// One overlay-program draw: blending, uniforms, textures, boxes and the quad.
// Blending is the premultiplied "over": on the cleared target each pixel gets
// the program's output. Without it a pixel drawn before is replaced. With
// rects, only the pixels in them are drawn, each rect through a scissor over
// the same full-frame quad, so every pixel's inputs stay as they are.
void DrawOverlayProgram(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, GLuint program, int width,
                        int height, GLuint inputTexture, const OverlayUniforms &u, const BoundingBox &boxes,
                        const std::vector<TreeEdge> *treeEdges, bool blend,
                        const std::vector<ScissorRect> *rects = nullptr) {
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
    } else {
        glDisable(GL_BLEND);
    }
    glUseProgram(program);
    SetOverlayUniforms(program, u, width, height);
    if (treeEdges) {
        glUniform2iv(glGetUniformLocation(program, "treeEdges"), GLsizei(treeEdges->size()),
                     treeEdges->empty() ? nullptr : treeEdges->front().data());
        glUniform1i(glGetUniformLocation(program, "treeEdgeCount"), int(treeEdges->size()));
    }

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rd.keyMaskTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, rd.digitAtlasTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, inputTexture);

    if (u.bboxCount > 0) {
        glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(u.bboxCount) * 4 * sizeof(float), boxes.coords.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }

    glBindVertexArray(rd.quadVertexArray);
    if (rects) {
        // A scissor the caller set still bounds the draw.
        const bool outer = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        GLint box[4] = {0, 0, width, height};
        if (outer) glGetIntegerv(GL_SCISSOR_BOX, box);
        glEnable(GL_SCISSOR_TEST);
        for (const ScissorRect &r : *rects) {
            const int x0 = std::max(r.x, box[0]), y0 = std::max(r.y, box[1]);
            const int x1 = std::min(r.x + r.width, box[0] + box[2]), y1 = std::min(r.y + r.height, box[1] + box[3]);
            if (x0 >= x1 || y0 >= y1) continue;
            glScissor(x0, y0, x1 - x0, y1 - y0);
            RenderQuad(rd.quadVertexBuffer);
        }
        glScissor(box[0], box[1], box[2], box[3]);
        if (!outer) glDisable(GL_SCISSOR_TEST);
    } else {
        RenderQuad(rd.quadVertexBuffer);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

} // namespace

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
    const OverlayUniforms u = MapOverlayUniforms(
        keyColor, threshold, showMask, blurStrength, multiplier16bit, boxes, alphaLayer, borderColor,
        borderThickness, fillColor, fillOpacity, boxEnabled, gapsEnabled, gapSize, textColor, fontScale,
        textVerticalOffset, textEnabled, markerType, markerColor, markerSize, markerLineThickness, markersEnabled,
        linesEnabled, lineColor, lineOpacity, lineThickness, curvature, dashesEnabled, dashLength, dashGapLength,
        connectionType, arrowsEnabled, arrowSize, arrowAngle, arrowPosition, arrowsFilled);
    DrawOverlayProgram(*renderData, renderData->overlayProgram, width, height, inputTexture, u, boxes, nullptr, true);
}

void SwizzleGL(const RenderDataPtr &renderData, int width, int height, GLuint sourceTexture,
               float multiplier16bit) {
    const auto &rd = *renderData;
    glUseProgram(rd.swizzleProgram);
    glUniformMatrix4fv(glGetUniformLocation(rd.swizzleProgram, "ModelviewProjection"), 1, GL_FALSE,
                       FrameProjection(width, height).data());
    glUniform1f(glGetUniformLocation(rd.swizzleProgram, "multiplier16bit"), multiplier16bit);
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

void RenderGLWithValues(const RenderDataPtr &renderData, int width, int height, GLuint inputTexture,
                        const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                        const BoundingBox &boxes) {
    WithOverlayArguments(v, showMask, alphaLayer, multiplier16bit, boxes, [&](const auto &...a) {
        RenderGL(renderData, width, height, inputTexture, a...);
    });
}

void DrawOverlay(const RenderDataPtr &rd, int width, int height, GLuint inputTexture,
                 const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                 const BoundingBox &boxes) {
    const OverlayUniforms u = WithOverlayArguments(
        v, showMask, alphaLayer, multiplier16bit, boxes, [](const auto &...a) { return MapOverlayUniforms(a...); });
    const OverlayVariant variant = VariantFor(u);
    // A software rasteriser walks the code of every layer for every pixel
    // group, yet box borders and fills, lines, markers and labels each cover
    // few pixels. So the picture alone is drawn everywhere first; then the
    // squares of the frame that boxes reach are drawn again with fills and
    // borders, and the squares that lines, markers and labels reach with
    // everything, each draw replacing the colour before it. The last draw
    // also discards the pixels that none of those may reach, and a pixel
    // group left without pixels stops there.
    const OverlayVariant plain = WithoutNearLayers(variant);
    const OverlayVariant picture = WithoutBoxLayers(plain);
    DrawOverlayProgram(*rd, VariantProgram(*rd, picture), width, height, inputTexture, u, boxes, nullptr, true);
    if (plain.boxEnabled) {
        const std::vector<ScissorRect> rects = BoxLayerRects(u, plain.fillShown, boxes, width, height);
        DrawOverlayProgram(*rd, VariantProgram(*rd, plain), width, height, inputTexture, u, boxes, nullptr, false,
                           &rects);
    }
    if (!HasNearLayers(variant)) return;
    const bool tree = variant.linesEnabled && variant.connectionType == 3;
    const std::vector<TreeEdge> edges = tree ? SpanningTreeEdges(boxes, width, height) : std::vector<TreeEdge>{};
    auto drawNear = [&](int layer, const std::vector<ScissorRect> &rects) {
        if (rects.empty()) return;
        OverlayVariant near = variant;
        near.nearOnly = layer;
        DrawOverlayProgram(*rd, VariantProgram(*rd, near), width, height, inputTexture, u, boxes,
                           tree ? &edges : nullptr, false, &rects);
    };
    if (variant.linesEnabled) drawNear(1, LineRects(u, boxes, edges, width, height));
    if (variant.markerEnabled) drawNear(2, MarkerRects(u, boxes, width, height));
    if (variant.textEnabled) drawNear(3, LabelRects(u, boxes, width, height));
}

} // namespace corvane

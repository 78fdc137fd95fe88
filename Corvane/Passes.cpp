#include "Passes.h"

#include <glbinding/gl/gl.h>

#include "LayerRects.h"
#include "TileLists.h"
#include "OverlayUniforms.h"
#include "OverlayVariants.h"
#include "SpanningTree.h"

#include <algorithm>
#include <vector>

using namespace gl;

namespace corvane {
namespace {

// How a draw meets what its target holds: replaced, under the premultiplied
// "over" (on a cleared target each pixel gets the program's output), or the
// larger of the two, which is how connections' coverages combine.
enum class Blend { Replace, Over, Max };

void SetBlend(Blend blend) {
    if (blend == Blend::Replace) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(blend == Blend::Max ? GL_MAX : GL_FUNC_ADD);
}

void UploadBoxes(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, const OverlayUniforms &u,
                 const BoundingBox &boxes) {
    if (u.bboxCount <= 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(u.bboxCount) * 4 * sizeof(float), boxes.coords.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Draws the quad through each rect in turn as a scissor, or whole without
// rects, so every pixel's inputs stay as the full-frame draw gives them.
void DrawQuadIn(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height,
                const std::vector<ScissorRect> *rects) {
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
}

// The program current with the overlay uniforms and the textures of units 0
// to 2 bound, as every overlay-program draw has them.
void UseOverlayProgram(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, GLuint program, int width,
                       int height, GLuint inputTexture, const OverlayUniforms &u) {
    glUseProgram(program);
    SetOverlayUniforms(program, u, width, height);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rd.keyMaskTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, rd.digitAtlasTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, inputTexture);
}

void EndOverlayDraw() {
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
}

// Texture units of the frame's own inputs, after the three of every draw.
constexpr int kLineCoverageUnit = 3;
constexpr int kTileTableUnit = 4;
constexpr int kTileEntryUnit = 5;

// Fills a texture buffer (made on first use) with data.
void FillTextureBuffer(GLuint &buffer, GLuint &texture, GLenum format, const std::vector<uint32_t> &data) {
    if (buffer == 0) glGenBuffers(1, &buffer);
    if (texture == 0) glGenTextures(1, &texture);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(data.size() * sizeof(uint32_t)), data.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_BUFFER, texture);
    glTexBuffer(GL_TEXTURE_BUFFER, format, buffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
}

using TileListNames = AESDK_OpenGL::AESDK_OpenGL_EffectRenderData::TileListNames;

// Fills the render data's texture buffers of names with lists and binds them
// to the current program's samplers tableName and entryName.
void BindTileLists(GLuint program, TileListNames &names, const TileLists &lists, const TileGrid &grid,
                     const char *tableName, const char *entryName) {
    FillTextureBuffer(names.tableBuffer, names.tableTexture, GL_RG32UI, lists.table);
    FillTextureBuffer(names.entryBuffer, names.entryTexture, GL_R32UI, lists.entries);
    glUniform1i(glGetUniformLocation(program, tableName), kTileTableUnit);
    glUniform1i(glGetUniformLocation(program, entryName), kTileEntryUnit);
    glUniform1i(glGetUniformLocation(program, "tileColumns"), grid.columns());
    glActiveTexture(GL_TEXTURE0 + kTileTableUnit);
    glBindTexture(GL_TEXTURE_BUFFER, names.tableTexture);
    glActiveTexture(GL_TEXTURE0 + kTileEntryUnit);
    glBindTexture(GL_TEXTURE_BUFFER, names.entryTexture);
    glActiveTexture(GL_TEXTURE0);
}

// Unbinds what the frame's draws bound beyond units 0 to 2.
void UnbindFrameInputs() {
    glActiveTexture(GL_TEXTURE0 + kLineCoverageUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int unit : {kTileTableUnit, kTileEntryUnit}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Entries of one chunk of sorted connections: few enough to stay well inside
// what texture buffers hold here, and what the renderer takes at all.
std::size_t ListEntries(const TileGrid &grid) {
    constexpr std::size_t kChunkEntries = std::size_t(1) << 21;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &most);
    // A chunk may pass its size by one connection's tiles.
    const std::size_t room = std::size_t(std::max<GLint>(most, 0));
    const std::size_t tiles = std::size_t(grid.count());
    return std::max<std::size_t>(1, std::min(kChunkEntries, room > tiles ? room - tiles : 1));
}

// The frame's line draws: the line coverage of every connection into the
// render data's line coverage texture, cleared first. Connections are sorted
// into tiles of the frame and drawn by batches of at most LINE_BATCH a
// tile, each draw only over the tiles that have entries left for it,
// the coverages meeting by their maximum. Marks the tiles that any
// connection may reach in reached. Leaves the line coverage texture attached.
void DrawLines(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height, GLuint inputTexture,
               const OverlayUniforms &u, const BoundingBox &boxes, const TileGrid &grid, std::size_t maxListEntries,
               std::vector<bool> &reached) {
    ClearTarget(rd, AESDK_OpenGL::AESDK_OpenGL_LineCoverageTexture(rd), width, height);
    const std::vector<TreeEdge> tree =
        u.connectionType == 3 ? SpanningTreeEdges(boxes, width, height) : std::vector<TreeEdge>{};
    const std::vector<Connection> connections = FrameConnections(u, tree);
    const GLuint program = VariantProgram(rd, LinePassVariant(u));
    const int batch = corvane_shader_limits::LINE_BATCH;
    SortConnectionsIntoTiles(u, boxes, connections, grid, maxListEntries, [&](const TileLists &lists) {
        UseOverlayProgram(rd, program, width, height, inputTexture, u);
        BindTileLists(program, rd.lineTileLists, lists, grid, "lineTileTable", "lineTileEntries");
        SetBlend(Blend::Max);
        for (uint32_t start = 0; start < lists.mostInOneTile; start += uint32_t(batch)) {
            glUniform1i(glGetUniformLocation(program, "batchStart"), int(start));
            const std::vector<ScissorRect> rects =
                grid.runs([&](int tile) { return lists.table[std::size_t(tile) * 2 + 1] > start; });
            DrawQuadIn(rd, width, height, &rects);
        }
        EndOverlayDraw();
    }, reached);
    UnbindFrameInputs();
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
    SetBlend(Blend::Over);
    UseOverlayProgram(*renderData, renderData->overlayProgram, width, height, inputTexture, u);
    UploadBoxes(*renderData, u, boxes);
    DrawQuadIn(*renderData, width, height, nullptr);
    EndOverlayDraw();
}

void SwizzleGL(const RenderDataPtr &renderData, int width, int height, GLuint sourceTexture,
               float multiplier16bit) {
    const auto &rd = *renderData;
    // The 8- and 16-bit targets take the values as they are; a renderer that
    // dithered would move them by a code.
    glDisable(GL_DITHER);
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
    DrawOverlayWith(*rd, width, height, inputTexture, u, boxes);
}

void DrawOverlayWith(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height, GLuint inputTexture,
                     const OverlayUniforms &u, const BoundingBox &boxes, std::size_t maxListEntries) {
    const OverlayVariant variant = VariantFor(u);
    UploadBoxes(rd, u, boxes);
    // A software rasteriser walks the code of every layer for every pixel
    // group, yet the layers cover few pixels. So the picture alone is drawn
    // everywhere, and the layer stack again only in the tiles of the frame
    // that some box layer, line, marker or label may reach.
    const TileGrid grid(width, height);
    if (maxListEntries == 0) maxListEntries = ListEntries(grid);
    std::vector<bool> shown(std::size_t(grid.count()), false);
    if (variant.linesEnabled) {
        DrawLines(rd, width, height, inputTexture, u, boxes, grid, maxListEntries, shown);
        AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, rd.outputTexture);
    }
    SetBlend(Blend::Over);
    UseOverlayProgram(rd, VariantProgram(rd, PictureVariant(variant)), width, height, inputTexture, u);
    DrawQuadIn(rd, width, height, nullptr);
    EndOverlayDraw();
    if (!HasLayers(variant)) return;

    // The boxes whose layers may show, listed per tile, so that the layer
    // stack walks only those; all of them where that would list too many.
    BoxLayers on;
    on.fill = variant.fillShown;
    on.border = variant.boxEnabled != 0;
    on.marker = variant.markerEnabled != 0;
    on.label = variant.textEnabled != 0;
    TileLists boxLists;
    const bool byTile = SortBoxesIntoTiles(u, on, boxes, grid, maxListEntries, boxLists, shown);
    if (!byTile) {
        std::vector<PixelRect> rects;
        for (int k = 0; k < u.bboxCount; ++k) BoxRects(u, on, boxes, k, width, height, rects);
        MarkTiles(grid, rects, shown);
    }
    const std::vector<ScissorRect> rects = grid.runs([&](int tile) { return bool(shown[std::size_t(tile)]); });
    if (rects.empty()) return;

    const GLuint program = VariantProgram(rd, variant);
    SetBlend(Blend::Replace);
    UseOverlayProgram(rd, program, width, height, inputTexture, u);
    glUniform1i(glGetUniformLocation(program, "boxesByTile"), byTile ? 1 : 0);
    if (byTile) BindTileLists(program, rd.boxTileLists, boxLists, grid, "boxTileTable", "boxTileEntries");
    if (variant.linesEnabled) {
        glUniform1i(glGetUniformLocation(program, "lineCoverageTexture"), kLineCoverageUnit);
        glActiveTexture(GL_TEXTURE0 + kLineCoverageUnit);
        glBindTexture(GL_TEXTURE_2D, rd.lineCoverageTexture);
        glActiveTexture(GL_TEXTURE0);
    }
    DrawQuadIn(rd, width, height, &rects);
    EndOverlayDraw();
    UnbindFrameInputs();
}

} // namespace corvane

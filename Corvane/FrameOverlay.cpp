#include "Passes.h"

#include "LayerRects.h"
#include "OverlayDraw.h"
#include "OverlayVariants.h"
#include "SpanningTree.h"
#include "TileLists.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <vector>

using namespace gl;

namespace corvane {
namespace {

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

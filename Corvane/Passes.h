// Drawing side of the three full-frame passes: the overlay program (mask and
// overlay passes) and the swizzle program.
#pragma once

#include "AE_Host.h"
#include "AESDK_OpenGL.h"
#include "Detection.h"
#include "OverlayUniforms.h"
#include "RenderValues.h"

#include <glbinding/gl/types.h>

#include <memory>

namespace corvane {

using RenderDataPtr = std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData>;

void RenderGL(const RenderDataPtr &renderData, int width, int height, gl::GLuint inputTexture,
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
              bool arrowsFilled);

void SwizzleGL(const RenderDataPtr &renderData, int width, int height, gl::GLuint sourceTexture,
               float multiplier16bit);

void RenderQuad(gl::GLuint quadVertexBuffer);

// Makes texture the render target and clears it to transparent black.
void ClearTarget(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, gl::GLuint texture,
                 int width, int height);

// Calls f with the overlay pass's values in RenderGL's order, from the key
// colour to Filled Arrows: the one place where a frame's values become the
// overlay program's arguments.
template <class F>
decltype(auto) WithOverlayArguments(const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                                    const BoundingBox &boxes, F &&f) {
    return f(v.keyColor, v.threshold, showMask, v.blurStrength, multiplier16bit, boxes, alphaLayer, v.borderColor,
             v.borderThickness, v.fillColor, v.fillOpacity, v.boxEnabled, v.gapsEnabled, v.gapSize, v.textColor,
             v.fontScale, v.textVerticalOffset, v.textEnabled, v.markerType, v.markerColor, v.markerSize,
             v.markerLineThickness, v.markersEnabled, v.linesEnabled, v.lineColor, v.lineOpacity, v.lineThickness,
             v.curvature, v.dashesEnabled, v.dashLength, v.dashGapLength, v.connectionType, v.arrowsEnabled,
             v.arrowSize, v.arrowAngle, v.arrowPosition, v.arrowsFilled);
}

// RenderGL with the overlay pass's values: the general program, the reference
// that the frame's programs are held to.
void RenderGLWithValues(const RenderDataPtr &renderData, int width, int height, gl::GLuint inputTexture,
                        const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                        const BoundingBox &boxes);

// The overlay pass with the frame's values, through programs made for the
// frame's switches (built on first use): the connections' coverage in
// bounded batches over the tiles of the frame each may reach (for MST the
// spanning tree built here once), the picture everywhere, then the layer
// stack only where some layer may show. Every pixel comes out as RenderGL
// draws it with the same values, at any number of boxes and connections.
void DrawOverlay(const RenderDataPtr &renderData, int width, int height, gl::GLuint inputTexture,
                 const RenderValues &v, bool showMask, bool alphaLayer, float multiplier16bit,
                 const BoundingBox &boxes);

// DrawOverlay with the program's uniform values already mapped. The lists
// of what may show in each tile of the frame take at most maxListEntries
// entries at a time (0: as many as the renderer's texture buffers hold, up
// to a few million): connections come in chunks of that size, and boxes are
// taken all at every pixel beyond it.
void DrawOverlayWith(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, int width, int height,
                     gl::GLuint inputTexture, const OverlayUniforms &u, const BoundingBox &boxes,
                     std::size_t maxListEntries = 0);

} // namespace corvane

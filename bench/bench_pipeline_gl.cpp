// The bench's OpenGL helpers: contexts started as the plug-in starts them, and
// the pipeline's draw calls.
#include "bench_pipeline.h"

#include "Passes.h"

#include <glbinding/gl/gl.h>

#include <iostream>

namespace bench {

using namespace AESDK_OpenGL;

QuietCout::QuietCout() : saved_(std::cout.rdbuf(nullptr)) {}
QuietCout::~QuietCout() {
    std::cout.rdbuf(saved_);
    std::cout.clear();
}

Contexts::Contexts()
    : common(std::make_shared<AESDK_OpenGL_EffectCommonData>()),
      render(std::make_shared<AESDK_OpenGL_EffectRenderData>()) {
    QuietCout quiet;
    AESDK_OpenGL_Startup(*common, nullptr);
    AESDK_OpenGL_Startup(*render, common.get());
    render->contextStarted = true;
    render->SetPluginContext();
}

Contexts::~Contexts() {
    // The render data's objects go while its context is current.
    render->SetPluginContext();
    render.reset();
    common.reset();
}

Texture::~Texture() {
    if (name_) gl::glDeleteTextures(1, &name_);
}

void ClearTarget(AESDK_OpenGL_EffectRenderData &rd, gl::GLuint texture, int width, int height) {
    AESDK_OpenGL_MakeReadyToRender(rd, texture);
    gl::glViewport(0, 0, width, height);
    gl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl::glClear(gl::GL_COLOR_BUFFER_BIT);
}

void DrawOverlay(const std::shared_ptr<AESDK_OpenGL_EffectRenderData> &rd, int width, int height,
                 gl::GLuint inputTexture, const corvane::RenderValues &v, bool showMask, bool alphaLayer,
                 float multiplier16bit, const corvane::BoundingBox &boxes) {
    corvane::RenderGL(rd, width, height, inputTexture, v.keyColor, v.threshold, showMask, v.blurStrength,
                      multiplier16bit, boxes, alphaLayer, v.borderColor, v.borderThickness, v.fillColor,
                      v.fillOpacity, v.boxEnabled, v.gapsEnabled, v.gapSize, v.textColor, v.fontScale,
                      v.textVerticalOffset, v.textEnabled, v.markerType, v.markerColor, v.markerSize,
                      v.markerLineThickness, v.markersEnabled, v.linesEnabled, v.lineColor,
                      v.lineOpacity, v.lineThickness, v.curvature, v.dashesEnabled, v.dashLength,
                      v.dashGapLength, v.connectionType, v.arrowsEnabled, v.arrowSize, v.arrowAngle,
                      v.arrowPosition, v.arrowsFilled);
}

} // namespace bench

/*
 * Builds a render state with every overlay layer switched on, a repeatable test picture with
 * keyable pixels, and one overlay pass into the output texture read back as floats. passRenderData
 * sizes the shared render data's frame objects for the requested frame and loads the digit atlas
 * on first use. drawOverlayPass builds on it: it clears the output, runs either the general
 * program path or the per-frame path with the same values and boxes, then prepares the output for
 * reading before copying it back. All passes share the one render data from overlayRenderData, so
 * calls run one after another on its thread.
 */
#include "overlay_pass_support.h"

#include "Passes.h"
#include "Transfer_Atlas.h"
#include "overlay_test_support.h"

using namespace gl;

namespace corvane_test {

// Starts from value-initialised RenderValues, so fields not set here (showMask and alphaLayer
// among them) keep their zero defaults. Every layer flag is set true alongside non-default sizes,
// so a single pass exercises keying, blur, boxes, gaps, text, markers, dashed lines and arrows
// together.
corvane::RenderValues everyLayerOn()
{
    corvane::RenderValues v{};
    v.keyColor = {255, 0, 255, 0};
    v.threshold = 40;
    v.blurStrength = 1.5f;
    v.boxEnabled = true;
    v.borderColor = {255, 255, 0, 0};
    v.borderThickness = 2;
    v.fillColor = {128, 0, 0, 255};
    v.fillOpacity = 0.4f;
    v.gapsEnabled = true;
    v.gapSize = 0.3f;
    v.textColor = {255, 255, 255, 255};
    v.fontScale = 3;
    v.textVerticalOffset = -0.032f;
    v.textEnabled = true;
    v.markerType = 1;
    v.markerColor = {255, 255, 255, 0};
    v.markerSize = 6;
    v.markerLineThickness = 1.2f;
    v.markersEnabled = true;
    v.lineColor = {255, 0, 255, 255};
    v.lineOpacity = 0.8f;
    v.lineThickness = 1.3f;
    v.curvature = 0.5f;
    v.dashesEnabled = true;
    v.dashLength = 5;
    v.dashGapLength = 3;
    v.arrowsEnabled = true;
    v.arrowSize = 8;
    v.arrowAngle = 0.6f;
    v.arrowPosition = 0.6f;
    v.arrowsFilled = false;
    v.linesEnabled = true;
    v.connectionType = 0;
    v.samplingStep = 8;
    return v;
}

GlTexture scenePicture(int width, int height)
{
    std::vector<float> argb(static_cast<size_t>(width) * height * 4);
    // A fixed seed and a linear congruential step make the picture identical on every run. Bits
    // from 8 up give the shade in thousandths; bits from 20 up decide that about one pixel in five
    // is the texel (1, 0, 1, 0).
    unsigned seed = 12345u;
    for (size_t i = 0; i < argb.size() / 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float shade = float((seed >> 8) % 1000) / 1000.0f;
        const bool green = (seed >> 20) % 5 == 0;
        const float texel[4] = {1.0f, green ? 0.0f : shade, green ? 1.0f : 0.5f * shade, green ? 0.0f : 1.0f - shade};
        std::copy(texel, texel + 4, &argb[i * 4]);
    }
    return floatTexture(width, height, argb.data());
}

AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& passRenderData(int width, int height)
{
    auto& rd = overlayRenderData();
    // Called on every pass with the requested size, so frame objects follow the latest width and
    // height; the uint16_t casts cap each side at 65535.
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(width), uint16_t(height));
    // The atlas is loaded only while the texture name is still 0, so later passes reuse the first
    // texture.
    if (rd.digitAtlasTexture == 0)
        rd.digitAtlasTexture = corvane::LoadFontTexture();
    return rd;
}

FloatImage drawOverlayPass(OverlayPath path, int width, int height, GLuint input, const corvane::RenderValues& v,
                           const corvane::BoundingBox& boxes)
{
    auto& rd = passRenderData(width, height);
    // The passes take the render data by shared pointer; this one is not theirs to own.
    const corvane::RenderDataPtr shared(corvane::RenderDataPtr(), &rd);
    // Clearing first means pixels the pass leaves alone read as cleared, not as whatever an
    // earlier test left in the shared output texture.
    corvane::ClearTarget(rd, rd.outputTexture, width, height);
    if (path == OverlayPath::General)
        corvane::RenderGLWithValues(shared, width, height, input, v, v.showMask, v.alphaLayer, 1.0f, boxes);
    else
        corvane::DrawOverlay(shared, width, height, input, v, v.showMask, v.alphaLayer, 1.0f, boxes);
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, rd.outputTexture);
    return readFloatTarget(width, height);
}

} // namespace corvane_test

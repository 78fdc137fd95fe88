#include "OverlayVariants.h"

#include "Corvane_Shaders.h"

#include <glbinding/gl/gl.h>

using namespace gl;

namespace corvane {

OverlayVariant VariantFor(const OverlayUniforms &u) {
    OverlayVariant v;
    v.anyBox = u.bboxCount > 0;
    v.anyPair = u.bboxCount > 1;
    v.alphaLayer = u.alphaLayerMode != 0;
    // The alpha layer's base is transparent whatever Show Mask says.
    v.showMask = !v.alphaLayer && u.showMask != 0;
    v.boxEnabled = v.anyBox && u.boxEnabled != 0;
    v.gapEnabled = v.boxEnabled && u.gapEnabled != 0;
    v.fillShown = v.boxEnabled && u.fillOpacity > 0.0f;
    v.textEnabled = v.anyBox && u.textEnabled != 0;
    v.markerEnabled = v.anyBox && u.markerEnabled != 0;
    if (v.markerEnabled) v.markerType = u.markerType >= 0 && u.markerType <= 2 ? u.markerType : 3;
    v.linesEnabled = v.anyPair && u.linesEnabled != 0 && u.connectionType >= 0 && u.connectionType <= 3;
    if (v.linesEnabled) {
        v.connectionType = u.connectionType;
        v.dashEnabled = u.dashEnabled != 0;
        v.arrowEnabled = u.arrowEnabled != 0;
        v.arrowFilled = v.arrowEnabled && u.arrowFilled != 0;
    }
    return v;
}

bool HasNearLayers(const OverlayVariant &v) { return v.textEnabled || v.markerEnabled || v.linesEnabled; }

OverlayVariant WithoutNearLayers(const OverlayVariant &v) {
    OverlayVariant plain = v;
    plain.textEnabled = plain.markerEnabled = plain.markerType = 0;
    plain.linesEnabled = plain.connectionType = plain.dashEnabled = plain.arrowEnabled = plain.arrowFilled = 0;
    plain.anyPair = false; // only lines need two boxes
    plain.nearOnly = 0;
    return plain;
}

OverlayVariant WithoutBoxLayers(const OverlayVariant &v) {
    OverlayVariant bare = v;
    bare.boxEnabled = bare.gapEnabled = 0;
    bare.fillShown = false;
    // Nothing left needs boxes: the picture's program is the one of frames without any.
    if (!HasNearLayers(bare)) bare.anyBox = bare.anyPair = false;
    return bare;
}

uint32_t VariantCode(const OverlayVariant &v) {
    uint32_t code = 0;
    auto put = [&code](uint32_t value, int bits) { code = (code << bits) | value; };
    put(uint32_t(v.showMask), 1);
    put(uint32_t(v.alphaLayer), 1);
    put(uint32_t(v.boxEnabled), 1);
    put(uint32_t(v.gapEnabled), 1);
    put(v.fillShown, 1);
    put(uint32_t(v.textEnabled), 1);
    put(uint32_t(v.markerEnabled), 1);
    put(uint32_t(v.markerType), 2);
    put(uint32_t(v.linesEnabled), 1);
    put(uint32_t(v.connectionType), 2);
    put(uint32_t(v.dashEnabled), 1);
    put(uint32_t(v.arrowEnabled), 1);
    put(uint32_t(v.arrowFilled), 1);
    put(v.anyBox, 1);
    put(v.anyPair, 1);
    put(uint32_t(v.nearOnly), 2);
    return code;
}

std::string VariantSource(const OverlayVariant &v) {
    const std::string general(reinterpret_cast<const char *>(fragment_shader_data), fragment_shader_data_len);
    // The version line must stay first; the constants go right after it.
    const std::size_t body = general.find('\n') + 1;
    std::string text = general.substr(0, body);
    text += "#define FRAME_CONSTANTS\n";
    auto define = [&text](const char *name, int value) {
        text += "#define ";
        text += name;
        text += ' ';
        text += std::to_string(value);
        text += '\n';
    };
    auto defineBool = [&text](const char *name, bool value) {
        text += "#define ";
        text += name;
        text += value ? " true\n" : " false\n";
    };
    define("FRAME_SHOW_MASK", v.showMask);
    define("FRAME_ALPHA_LAYER", v.alphaLayer);
    define("FRAME_BOX_ENABLED", v.boxEnabled);
    define("FRAME_BOX_ENABLE_GAP", v.gapEnabled);
    define("FRAME_TEXT_ENABLED", v.textEnabled);
    define("FRAME_MARKER_TYPE", v.markerType);
    define("FRAME_MARKER_ENABLED", v.markerEnabled);
    define("FRAME_LINES_ENABLED", v.linesEnabled);
    define("FRAME_CONNECTION_TYPE", v.connectionType);
    define("FRAME_DASHES_ENABLED", v.dashEnabled);
    define("FRAME_ARROWS_ENABLED", v.arrowEnabled);
    define("FRAME_ARROWS_FILLED", v.arrowFilled);
    defineBool("FRAME_ANY_BOX", v.anyBox);
    defineBool("FRAME_ANY_PAIR", v.anyPair);
    defineBool("FRAME_FILL_SHOWN", v.fillShown);
    if (v.nearOnly) define("FRAME_NEAR_ONLY", v.nearOnly);
    text += general.substr(body);
    return text;
}

GLuint VariantProgram(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, const OverlayVariant &v) {
    const uint32_t code = VariantCode(v);
    const auto found = rd.overlayVariantPrograms.find(code);
    if (found != rd.overlayVariantPrograms.end()) return found->second;

    const std::string text = VariantSource(v);
    const GLuint program = AESDK_OpenGL::AESDK_OpenGL_BuildFrameProgram(text.data(), uint32_t(text.size()));
    try {
        rd.overlayVariantPrograms.emplace(code, program);
    } catch (...) {
        glDeleteProgram(program);
        throw;
    }
    // The block's binding is program state: set once, at build. A program
    // that reads no box may have no block; binding none would leave an error
    // pending for the next frame's detection to find.
    const GLuint block = glGetUniformBlockIndex(program, "BBoxData");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
    return program;
}

} // namespace corvane

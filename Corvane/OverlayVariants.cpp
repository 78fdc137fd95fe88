/*
 * Turns a frame's uniform values into the switches of a specialised overlay program, and finds or
 * builds that program. VariantFor and LinePassVariant set to 0 every switch that decides no code.
 * VariantCode packs the switches into one number. VariantProgram looks that number up in the
 * render data's list, kept in order of last use with the latest at the back. On a miss it builds
 * the program from VariantSource and deletes the oldest entries beyond kKeptVariantPrograms.
 */
#include "OverlayVariants.h"

#include "Corvane_Shaders.h"
#include "ObjectNames.h"

#include <glbinding/gl/gl.h>

#include <algorithm>

using namespace gl;

namespace corvane {

// Every layer switch needs at least one box, and gap and fill also need the border on. With no
// boxes, all layers are off, so such frames share one code whatever their settings.
OverlayVariant VariantFor(const OverlayUniforms &u) {
    OverlayVariant v;
    const bool anyBox = u.bboxCount > 0;
    v.alphaLayer = u.alphaLayerMode != 0;
    // The alpha layer's base is transparent whatever Show Mask says.
    v.showMask = !v.alphaLayer && u.showMask != 0;
    v.boxEnabled = anyBox && u.boxEnabled != 0;
    v.gapEnabled = v.boxEnabled && u.gapEnabled != 0;
    v.fillShown = v.boxEnabled && u.fillOpacity > 0.0f;
    v.textEnabled = anyBox && u.textEnabled != 0;
    v.markerEnabled = anyBox && u.markerEnabled != 0;
    // A type outside 0..2 gets 3, so markerType -1 or 5 both give 3. With markers off, markerType
    // stays 0, so the type setting cannot split programs that draw no markers.
    if (v.markerEnabled) v.markerType = u.markerType >= 0 && u.markerType <= 2 ? u.markerType : 3;
    // A connection needs two boxes. An unknown connection type turns lines off instead of getting
    // a code of its own.
    v.linesEnabled = u.bboxCount > 1 && u.linesEnabled != 0 && u.connectionType >= 0 && u.connectionType <= 3;
    return v;
}

// Box, text, marker, mask and alpha stay 0, so every frame's line draws with the same dash and
// arrow settings share one program. linesEnabled is set here whatever the uniforms hold.
OverlayVariant LinePassVariant(const OverlayUniforms &u) {
    OverlayVariant v;
    v.linePass = true;
    v.linesEnabled = 1;
    v.dashEnabled = u.dashEnabled != 0;
    v.arrowEnabled = u.arrowEnabled != 0;
    v.arrowFilled = v.arrowEnabled && u.arrowFilled != 0;
    return v;
}

bool HasLayers(const OverlayVariant &v) {
    return v.boxEnabled || v.textEnabled || v.markerEnabled || v.linesEnabled;
}

// Keeps only the two switches that decide the base picture, so the picture can be drawn by a
// program with no layer code.
OverlayVariant PictureVariant(const OverlayVariant &v) {
    OverlayVariant bare;
    bare.showMask = v.showMask;
    bare.alphaLayer = v.alphaLayer;
    return bare;
}

// Packs 14 bits, with linePass highest and arrowFilled lowest. Each switch must be 0 or 1 and
// markerType 0..3, as VariantFor and LinePassVariant produce. For example, only linePass and
// arrowFilled set gives 8192 + 1 = 8193.
uint32_t VariantCode(const OverlayVariant &v) {
    uint32_t code = 0;
    auto put = [&code](uint32_t value, int bits) { code = (code << bits) | value; };
    put(v.linePass, 1);
    put(uint32_t(v.showMask), 1);
    put(uint32_t(v.alphaLayer), 1);
    put(uint32_t(v.boxEnabled), 1);
    put(uint32_t(v.gapEnabled), 1);
    put(v.fillShown, 1);
    put(uint32_t(v.textEnabled), 1);
    put(uint32_t(v.markerEnabled), 1);
    put(uint32_t(v.markerType), 2);
    put(uint32_t(v.linesEnabled), 1);
    put(uint32_t(v.dashEnabled), 1);
    put(uint32_t(v.arrowEnabled), 1);
    put(uint32_t(v.arrowFilled), 1);
    return code;
}

std::string VariantSource(const OverlayVariant &v) {
    // The embedded bytes come with an explicit length; they are not read as a null-terminated
    // string.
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
    // Each switch becomes a numeric define, 0 or 1, with markerType 0..3. fillShown alone is
    // written as the GLSL literal true or false.
    define("FRAME_SHOW_MASK", v.showMask);
    define("FRAME_ALPHA_LAYER", v.alphaLayer);
    define("FRAME_BOX_ENABLED", v.boxEnabled);
    define("FRAME_BOX_ENABLE_GAP", v.gapEnabled);
    define("FRAME_TEXT_ENABLED", v.textEnabled);
    define("FRAME_MARKER_TYPE", v.markerType);
    define("FRAME_MARKER_ENABLED", v.markerEnabled);
    define("FRAME_LINES_ENABLED", v.linesEnabled);
    define("FRAME_DASHES_ENABLED", v.dashEnabled);
    define("FRAME_ARROWS_ENABLED", v.arrowEnabled);
    define("FRAME_ARROWS_FILLED", v.arrowFilled);
    defineBool("FRAME_FILL_SHOWN", v.fillShown);
    // FRAME_LINE_PASS is either defined or absent, with no value.
    if (v.linePass) text += "#define FRAME_LINE_PASS\n";
    text += general.substr(body);
    return text;
}

GLuint VariantProgram(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, const OverlayVariant &v) {
    const uint32_t code = VariantCode(v);
    auto &kept = rd.overlayVariantPrograms; // the one used last at the back
    // A linear search by code; the list holds at most kKeptVariantPrograms entries.
    const auto found = std::find_if(kept.begin(), kept.end(), [code](const auto &p) { return p.first == code; });
    if (found != kept.end()) {
        // Moving the hit to the back keeps the list in order of last use, so the front is always
        // the one used longest ago.
        std::rotate(found, found + 1, kept.end());
        return kept.back().second;
    }

    const std::string text = VariantSource(v);
    const GLuint program = AESDK_OpenGL::AESDK_OpenGL_BuildFrameProgram(text.data(), uint32_t(text.size()));
    try {
        // The program already exists here. If growing the list throws, it is deleted before
        // rethrowing, so it is not left unowned.
        kept.reserve(kKeptVariantPrograms + 1);
        kept.emplace_back(code, program);
    } catch (...) {
        glDeleteProgram(program);
        throw;
    }
    // A compiled program holds megabytes on a software rasteriser, per render
    // context: keep only the few used last.
    while (kept.size() > kKeptVariantPrograms) {
        // Eviction is from the front. The new program sits at the back and so survives this loop.
        AESDK_OpenGL::DeleteProgram(kept.front().second);
        kept.erase(kept.begin());
    }
    // The block's binding is program state: set once, at build. A program
    // that reads no box may have no block; binding none would leave an error
    // pending for the next frame's detection to find.
    const GLuint block = glGetUniformBlockIndex(program, "BBoxData");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
    return program;
}

} // namespace corvane

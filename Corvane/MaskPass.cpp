/*
 * Draws the key mask, building each keying program lazily into a member of the render data.
 * Without blur, one full-frame draw keys straight into keyMaskTexture. With blur, BlurWeights
 * gives the 1-D Gaussian and BlurMatrices spreads it over packed texels for the rows pass. Four
 * draws then run in order, each reading the previous target: distance, rows, columns, cut. Every
 * draw sets the shared uniforms on its program after making it current.
 */
#include "MaskPass.h"

#include "Corvane_Shaders.h"
#include "OverlayUniforms.h"
#include "Passes.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gl;

namespace corvane {
namespace {

// Builds a keying program into its member the first time it is needed; a
// failed build leaves the member 0, so the next frame tries again.
GLuint KeyingProgram(GLuint &member, const unsigned char *text, unsigned int length) {
    // Only a member that is still 0 gets built, so a built program is reused on later frames.
    if (member == 0)
        member = AESDK_OpenGL::AESDK_OpenGL_BuildFrameProgram(reinterpret_cast<const char *>(text), length);
    return member;
}

GLint Location(GLuint program, const char *name) { return glGetUniformLocation(program, name); }

// The uniforms every keying program shares; a program without one ignores it.
void SetKeyUniforms(GLuint program, int width, int height, const PF_Pixel &keyColor, float threshold,
                    float multiplier16bit, const std::vector<float> &weights) {
    glUniformMatrix4fv(Location(program, "ModelviewProjection"), 1, GL_FALSE, FrameProjection(width, height).data());
    glUniform4f(Location(program, "keyColor"), keyColor.red / 255.0f, keyColor.green / 255.0f,
                keyColor.blue / 255.0f, keyColor.alpha / 255.0f);
    glUniform1f(Location(program, "threshold"), threshold);
    glUniform1f(Location(program, "multiplier16bit"), multiplier16bit);
    // blurReach is the offset of the last weight, and 0 without blur.
    glUniform1i(Location(program, "blurReach"), weights.empty() ? 0 : int(weights.size()) - 1);
    if (!weights.empty())
        glUniform1fv(Location(program, "blurWeights"), GLsizei(weights.size()), weights.data());
}

// One full-frame draw of the current program into target, reading source on unit 0.
void KeyingDraw(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, GLuint target, GLuint program,
                const char *sampler, GLuint source) {
    // The sampler uniform names unit 0 on this program, which must already be current.
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, target);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(Location(program, sampler), 0);
    RenderQuad(rd.quadVertexBuffer);
}

} // namespace

int BlurReach(float blurStrength) {
    // The negated test sends zero, negative strengths and NaN to no blur.
    if (!(blurStrength > 0.0f)) return 0;
    // A strength of 2.3 reaches 3 pixels; anything above kMaxBlurReach is held to it.
    return int(std::ceil(std::min(blurStrength, float(kMaxBlurReach))));
}

std::vector<float> BlurWeights(float blurStrength) {
    const int reach = BlurReach(blurStrength);
    if (reach == 0) return {};
    // The Gaussian's constant factor cancels in the normalisation.
    const double sigma = std::min(double(blurStrength), double(kMaxBlurReach));
    std::vector<double> w(size_t(reach) + 1);
    double sum = 0.0;
    for (int i = 0; i <= reach; ++i) {
        w[size_t(i)] = std::exp(-double(i) * i / (2.0 * sigma * sigma));
        // Offsets above 0 count twice, once for each side. For sigma 1, the raw weights are 1 and
        // 0.607 with a sum of 2.213, giving weights 0.452 and 0.274.
        sum += i == 0 ? w[0] : 2.0 * w[size_t(i)];
    }
    std::vector<float> weights;
    for (double v : w) weights.push_back(float(v / sum));
    return weights;
}

std::vector<float> BlurMatrices(const std::vector<float> &weights) {
    const int reach = int(weights.size()) - 1;
    std::vector<float> matrices;
    // Matrices run upward from j = -kKeyPackMargin, each stored column by column, because c varies
    // fastest.
    for (int j = -AESDK_OpenGL::kKeyPackMargin; j <= AESDK_OpenGL::kKeyPackMargin; ++j)
        for (int s = 0; s < 4; ++s)     // column: pixel 4j + s of the fetched texel
            for (int c = 0; c < 4; ++c) { // row: output pixel c
                // This is the distance in pixels between source and output: j = 0, s = 3, c = 0
                // are 3 apart. Beyond the reach the weight is 0.
                const int offset = std::abs(4 * j + s - c);
                matrices.push_back(offset <= reach ? weights[size_t(offset)] : 0.0f);
            }
    return matrices;
}

void MaskPass(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height, GLuint inputTexture,
              const PF_Pixel &keyColor, float threshold, float blurStrength, float multiplier16bit) {
    const std::vector<float> weights = BlurWeights(blurStrength);
    glDisable(GL_BLEND); // every pixel is written whole
    glBindVertexArray(rd.quadVertexArray);
    // The quad covers whatever viewport a target of its own size is given.
    auto draw = [&](GLuint program, GLuint target, int targetWidth, const char *sampler, GLuint source) {
        glUseProgram(program);
        SetKeyUniforms(program, width, height, keyColor, threshold, multiplier16bit, weights);
        // Only the width changes, since packed targets hold four pixels per texel; every pass
        // keeps the full height.
        glViewport(0, 0, targetWidth, height);
        KeyingDraw(rd, target, program, sampler, source);
    };
    // Without blur, one program keys directly into the mask.
    if (weights.empty()) {
        draw(KeyingProgram(rd.keyMaskProgram, key_mask_shader_data, key_mask_shader_data_len), rd.keyMaskTexture,
             width, "videoTexture", inputTexture);
    } else {
        const GLuint distance =
            KeyingProgram(rd.keyDistanceProgram, key_distance_shader_data, key_distance_shader_data_len);
        const GLuint rows = KeyingProgram(rd.keyRowsProgram, key_rows_shader_data, key_rows_shader_data_len);
        const GLuint columns =
            KeyingProgram(rd.keyColumnsProgram, key_columns_shader_data, key_columns_shader_data_len);
        const GLuint cut = KeyingProgram(rd.keyCutProgram, key_cut_shader_data, key_cut_shader_data_len);
        // Pixels are packed four to a texel, rounded up: a width of 1001 packs into 251 texels.
        const int packed = (width + 3) / 4;
        // The distance target is wider by kKeyPackMargin texels on each side, matching the offsets
        // j that the rows matrices cover.
        draw(distance, rd.keyDistanceTexture, packed + 2 * AESDK_OpenGL::kKeyPackMargin, "videoTexture",
             inputTexture);
        // glUniform writes to the current program, so rows is made current first; draw's own
        // glUseProgram of the same program keeps those values.
        glUseProgram(rows);
        const std::vector<float> matrices = BlurMatrices(weights);
        glUniformMatrix4fv(Location(rows, "blurMatrices"), GLsizei(matrices.size() / 16), GL_FALSE, matrices.data());
        draw(rows, rd.keyRowsTexture, packed, "keyDistanceTexture", rd.keyDistanceTexture);
        draw(columns, rd.keyColumnsTexture, packed, "keyRowsTexture", rd.keyRowsTexture);
        draw(cut, rd.keyMaskTexture, width, "keyColumnsTexture", rd.keyColumnsTexture);
    }
    // The viewport goes back to the full frame for later passes.
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
}

} // namespace corvane

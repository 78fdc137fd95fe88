/*
 * Draws the overlay program on the GPU and returns its pixels as floats, so that tests can compare
 * them with the model. OverlayGpu compiles a given fragment source (shipped, or with culling
 * switched off) and, on each render, runs the effect's mask pass, blends one full-frame quad into
 * a fresh float target and reads it back. renderForTheFrame instead draws through the effect's own
 * overlay path with a box list. Both share the render data's key-mask texture and end in
 * readFloatTarget, which reads whatever framebuffer is bound at that moment and then unbinds it.
 */
#include "overlay_gpu.h"

#include "Corvane_Shaders.h"
#include "MaskPass.h"
#include "Passes.h"

#include <algorithm>
#include <cmath>

#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace gl;
using overlay_model::Vec4f;

namespace corvane_test {

// Reads the whole file as raw bytes and throws if it cannot be opened, so a missing shader fails
// the test rather than compiling an empty source.
std::string readTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string overlaySource()
{
    // The string is built from the explicit length, so it never depends on the embedded bytes
    // ending in a terminator.
    return std::string(reinterpret_cast<const char*>(fragment_shader_data), fragment_shader_data_len);
}

// Prefers the vertex shader on disk; without it, a pass-through shader transforms Position by
// ModelviewProjection and forwards UVs under the same attribute names the program binds.
std::string vertexSource()
{
    std::ifstream probe(CORVANE_SHADER_DIR "/vertex.glsl");
    if (probe)
        return readTextFile(CORVANE_SHADER_DIR "/vertex.glsl");
    return "#version 330\n"
           "layout(location = 0) in vec4 Position;\n"
           "layout(location = 1) in vec2 UVs;\n"
           "uniform mat4 ModelviewProjection;\n"
           "out vec2 out_uvs;\n"
           "void main() { gl_Position = ModelviewProjection * Position; out_uvs = UVs; }\n";
}

// Only the first occurrence of the switch is rewritten; throwing when it is absent keeps the cull
// comparison from silently pitting the program against itself.
std::string overlaySourceWithoutCulling()
{
    std::string s = overlaySource();
    const std::string on = "#define CORVANE_CULL 1";
    size_t at = s.find(on);
    if (at == std::string::npos)
        throw std::runtime_error("overlay program has no culling switch");
    return s.replace(at, on.size(), "#define CORVANE_CULL 0");
}

namespace {

// Throws with the driver's log, cut to 4096 bytes, when compilation fails.
GlShader compile(GLenum type, const std::string& source)
{
    GlShader shader(glCreateShader(type));
    const char* text = source.c_str();
    glShaderSource(shader.get(), 1, &text, nullptr);
    glCompileShader(shader.get());
    GLint ok = 0;
    glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(shader.get(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return shader;
}

// Lays 13 cells of 83×136 texels into a 512×512 texture, six per row: glyph 7 starts at (83, 136)
// and glyph 12 at (0, 272). Each cell's red, green and blue hold its value; alpha and all texels
// outside the cells stay 0.
GlTexture atlasTexture(const std::array<float, 13>& cells)
{
    std::vector<float> texels(512 * 512 * 4, 0.0f);
    for (int glyph = 0; glyph < 13; ++glyph) {
        int x0 = 83 * (glyph % 6), y0 = 136 * (glyph / 6);
        for (int y = y0; y < y0 + 136; ++y)
            for (int x = x0; x < x0 + 83; ++x)
                for (int c = 0; c < 3; ++c)
                    texels[(static_cast<size_t>(y) * 512 + x) * 4 + c] = cells[glyph];
    }
    return floatTexture(512, 512, texels.data());
}

// The key colour as the effect's 8-bit colour; the tests use only colours it can hold.
PF_Pixel keyColourOf(const Vec4f& c)
{
    // A channel must round-trip exactly: 1.0 gives 255, but 0.5 rounds to 128 and 128/255 is not
    // 0.5, so it throws instead of keying a slightly different colour.
    auto channel = [](float v) {
        const long k = std::lround(v * 255.0f);
        if (k < 0 || k > 255 || float(k) / 255.0f != v)
            throw std::runtime_error("key colour channel is not a multiple of 1/255");
        return static_cast<A_u_char>(k);
    };
    // The model's fourth component becomes the pixel's alpha and the first three its red, green
    // and blue.
    return PF_Pixel{channel(c[3]), channel(c[0]), channel(c[1]), channel(c[2])};
}

} // namespace

// A field-by-field copy; the box count is not part of the model's uniforms, so the caller passes
// it, already capped.
corvane::OverlayUniforms programUniforms(const overlay_model::Uniforms& u, int bboxCount)
{
    corvane::OverlayUniforms p;
    p.keyColor = u.keyColor;
    p.threshold = u.threshold;
    p.showMask = u.showMask;
    p.blurStrength = u.blurStrength;
    p.multiplier16bit = u.multiplier16bit;
    p.alphaLayerMode = u.alphaLayerMode;
    p.borderColor = u.borderColor;
    p.borderThickness = u.borderThickness;
    p.fillColor = u.fillColor;
    p.fillOpacity = u.fillOpacity;
    p.boxEnabled = u.boxEnabled;
    p.gapEnabled = u.gapEnabled;
    p.gapSize = u.gapSize;
    p.textColor = u.textColor;
    p.textScale = u.textScale;
    p.textVerticalOffset = u.textVerticalOffset;
    p.textEnabled = u.textEnabled;
    p.markerType = u.markerType;
    p.markerEnabled = u.markerEnabled;
    p.markerColor = u.markerColor;
    p.markerSize = u.markerSize;
    p.markerLineThickness = u.markerLineThickness;
    p.lineColor = u.lineColor;
    p.linesEnabled = u.linesEnabled;
    p.connectionType = u.connectionType;
    p.lineThickness = u.lineThickness;
    p.curvature = u.curvature;
    p.dashEnabled = u.dashEnabled;
    p.dashLength = u.dashLength;
    p.gapLength = u.gapLength;
    p.arrowEnabled = u.arrowEnabled;
    p.arrowSize = u.arrowSize;
    p.arrowAngle = u.arrowAngle;
    p.arrowPosition = u.arrowPosition;
    p.arrowFilled = u.arrowFilled;
    p.bboxCount = bboxCount;
    return p;
}

// Attribute locations are bound before linking because they take effect only at link time.
OverlayGpu::OverlayGpu(const std::string& fragmentSource, AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& maskPassData)
    : maskPassData_(maskPassData), program_(glCreateProgram()), vertexArray_(makeVertexArray()), quad_(makeBuffer()), boxBuffer_(makeBuffer())
{
    GlShader vs = compile(GL_VERTEX_SHADER, vertexSource());
    GlShader fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program_.get(), vs.get());
    glAttachShader(program_.get(), fs.get());
    glBindAttribLocation(program_.get(), 0, "Position");
    glBindAttribLocation(program_.get(), 1, "UVs");
    glLinkProgram(program_.get());
    GLint ok = 0;
    glGetProgramiv(program_.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(program_.get(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("program link failed: ") + log);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, boxBuffer_.get());
    // 8192 bytes hold 512 boxes of 16 bytes, the same cap render applies.
    glBufferData(GL_UNIFORM_BUFFER, 8192, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    GLuint block = glGetUniformBlockIndex(program_.get(), "BBoxData");
    if (block == GL_INVALID_INDEX)
        throw std::runtime_error("program has no BBoxData block");
    // The BBoxData block is tied to binding point 0, where render binds the box buffer.
    glUniformBlockBinding(program_.get(), block, 0);
}

// The mask pass must run first, since the overlay samples its key-mask texture on unit 1; without
// an atlas the font unit gets an empty texture.
std::vector<Vec4f> OverlayGpu::render(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                      const overlay_model::Boxes& boxes, const overlay_model::AtlasCells& atlas)
{
    const int w = frame.width, h = frame.height;
    GlTexture input = floatTexture(w, h, frame.argb.front().data());
    GlTexture target = floatTexture(w, h, nullptr);
    GlTexture font = atlas ? atlasTexture(*atlas) : GlTexture();

    AESDK_OpenGL::AESDK_OpenGL_InitResources(maskPassData_, uint16_t(w), uint16_t(h));
    corvane::MaskPass(maskPassData_, w, h, input.get(), keyColourOf(u.keyColor), u.threshold, u.blurStrength,
                      u.multiplier16bit);
    GlFramebuffer fbo = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.get(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("framebuffer incomplete");
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Premultiplied "over" onto a target cleared to transparent, so the result equals the
    // program's own output where it covers the quad once.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);

    const GLuint p = program_.get();
    glUseProgram(p);
    // Boxes past the 512th are neither uploaded nor counted.
    const int n = static_cast<int>(std::min<size_t>(boxes.size(), 512));
    // The effect's own uniform setting: names, types and order as the passes set them.
    corvane::SetOverlayUniforms(p, programUniforms(u, n), w, h);

    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, font.get());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, maskPassData_.keyMaskTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.get());

    if (n > 0) {
        glBindBuffer(GL_UNIFORM_BUFFER, boxBuffer_.get());
        // Each box is 4 floats, 16 bytes, copied from the start of the box vector.
        glBufferSubData(GL_UNIFORM_BUFFER, 0, n * 16, boxes.front().data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    // Bound even when there are no boxes, so the block always has a buffer behind it.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, boxBuffer_.get());

    const float W = float(w), H = float(h);
    // Four vertices of x, y, z, u, v covering the frame from (0, 0) to (W, H), UVs running 0 to 1.
    const float quad[] = {0, 0, 0, 0, 0, W, 0, 0, 1, 0, 0, H, 0, 0, 1, W, H, 0, 1, 1};
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, quad_.get());
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    corvane::RenderQuad(quad_.get());
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);

    return readFloatTarget(w, h);
}

// Reads from GL's bottom row upwards; with 16-byte pixels every row is already 4-byte aligned. The
// framebuffer is unbound afterwards, so it can be read only once per draw.
std::vector<Vec4f> readFloatTarget(int w, int h)
{
    std::vector<Vec4f> out(static_cast<size_t>(w) * h);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, out.front().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;
}

// Draws through the effect's own overlay path rather than the test's program, with the list
// entries capped by maxListEntries.
std::vector<Vec4f> renderForTheFrame(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& rd,
                                     const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                     const overlay_model::Boxes& boxes, const overlay_model::AtlasCells& atlas,
                                     size_t maxListEntries)
{
    const int w = frame.width, h = frame.height;
    GlTexture input = floatTexture(w, h, frame.argb.front().data());
    GlTexture font = atlas ? atlasTexture(*atlas) : GlTexture();
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(w), uint16_t(h));
    corvane::MaskPass(rd, w, h, input.get(), keyColourOf(u.keyColor), u.threshold, u.blurStrength,
                      u.multiplier16bit);
    corvane::BoundingBox list;
    // Every box goes into the list, while the uniforms' count is still capped at 512.
    for (const Vec4f& b : boxes)
        list.addBox(b[0], b[1], b[2], b[3]);
    const int n = static_cast<int>(std::min<size_t>(boxes.size(), 512));
    // The test's atlas in place of the render data's for this frame.
    const GLuint ownAtlas = rd.digitAtlasTexture;
    // The render data's own atlas is restored right after drawing, so the swap does not outlive
    // this frame.
    rd.digitAtlasTexture = font.get();
    corvane::ClearTarget(rd, rd.outputTexture, w, h);
    corvane::DrawOverlayWith(rd, w, h, input.get(), programUniforms(u, n), list, maxListEntries);
    rd.digitAtlasTexture = ownAtlas;

    // readFloatTarget reads whatever framebuffer is bound, so this preparation of the output
    // texture must come directly before it.
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, rd.outputTexture);
    return readFloatTarget(w, h);
}

} // namespace corvane_test

// The bench's OpenGL helpers: contexts started as the plug-in starts them, and
// the pipeline's draw calls.
#include "bench_pipeline.h"

#include "OverlayUniforms.h"
#include "Passes.h"

#include <glbinding/gl/gl.h>

#include <iostream>

namespace bench {

using namespace AESDK_OpenGL;

// While the null buffer is in place, writes to std::cout set badbit and are dropped.
QuietCout::QuietCout() : saved_(std::cout.rdbuf(nullptr)) {}
// Restoring the buffer alone would leave the badbit set during the quiet spell, and cout would
// keep dropping output, so the state is cleared too.
QuietCout::~QuietCout() {
    std::cout.rdbuf(saved_);
    std::cout.clear();
}

// The common data starts first with nothing to share. The render data then starts against it, so
// that order is needed, and it ends current.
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
    // The render data is dropped before the common data it was started against.
    render.reset();
    common.reset();
}

Texture::~Texture() {
    // Name 0 stands for no texture and is not passed to OpenGL.
    if (name_) gl::glDeleteTextures(1, &name_);
}

namespace {

constexpr char kTrivialFragment[] = "#version 330\n"
                                    "uniform sampler2D videoTexture;\n"
                                    "in vec2 out_uvs;\n"
                                    "out vec4 colourOut;\n"
                                    "void main() { colourOut = texture(videoTexture, out_uvs); }\n";

} // namespace

TrivialPass::TrivialPass()
    : program_(AESDK_OpenGL_BuildFrameProgram(kTrivialFragment, uint32_t(sizeof kTrivialFragment - 1))) {}

TrivialPass::~TrivialPass() { gl::glDeleteProgram(program_); }

// The pass clears the output target, then draws the frame quad with the texture on unit 0 and the
// frame projection. It unbinds the vertex array and the program afterwards, so the next pass
// starts with none bound.
void TrivialPass::Draw(AESDK_OpenGL_EffectRenderData &rd, gl::GLuint texture, int width, int height) const {
    corvane::ClearTarget(rd, rd.outputTexture, width, height);
    gl::glUseProgram(program_);
    gl::glUniformMatrix4fv(gl::glGetUniformLocation(program_, "ModelviewProjection"), 1, gl::GL_FALSE,
                           corvane::FrameProjection(width, height).data());
    gl::glActiveTexture(gl::GL_TEXTURE0);
    gl::glBindTexture(gl::GL_TEXTURE_2D, texture);
    gl::glUniform1i(gl::glGetUniformLocation(program_, "videoTexture"), 0);
    gl::glBindVertexArray(rd.quadVertexArray);
    corvane::RenderQuad(rd.quadVertexBuffer);
    gl::glBindVertexArray(0);
    gl::glUseProgram(0);
}

} // namespace bench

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

} // namespace bench

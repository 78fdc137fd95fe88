#pragma once
// Draws the overlay program over a full-frame quad into a float target and
// reads the result back, the way the overlay pass drives it.
#include "OverlayUniforms.h"
#include "model/overlay_inputs.h"
#include "support/gl_objects.h"

#include "AESDK_OpenGL.h"

#include <string>
#include <vector>

namespace corvane_test {

std::string readTextFile(const std::string& path);
std::string overlaySource(); // the program as shipped
std::string vertexSource();
// The program with connection culling switched off.
std::string overlaySourceWithoutCulling();

// The test's uniform values as the effect's record of them, field by field.
corvane::OverlayUniforms programUniforms(const overlay_model::Uniforms& u, int bboxCount);

// The bound framebuffer's w x h pixels as floats, row 0 first; then binds
// framebuffer 0.
std::vector<overlay_model::Vec4f> readFloatTarget(int w, int h);

// The overlay pass as the effect draws a frame, through the programs made
// for the frame's switches (DrawOverlay), on rd after its mask pass, with the
// test's uniforms, boxes and atlas. Premultiplied RGBA per pixel, row 0 first.
std::vector<overlay_model::Vec4f> renderForTheFrame(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& rd,
                                                   const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                                   const overlay_model::Boxes& boxes,
                                                   const overlay_model::AtlasCells& atlas,
                                                   size_t maxListEntries = 0);

class OverlayGpu {
public:
    // Needs a current context, that of maskPassData. Throws with the build log
    // when the program fails to build. Each render runs the effect's mask pass
    // on maskPassData first, as a frame does, so Show Mask shows its key mask.
    OverlayGpu(const std::string& fragmentSource, AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& maskPassData);

    // Premultiplied RGBA per pixel, row 0 first.
    std::vector<overlay_model::Vec4f> render(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                             const overlay_model::Boxes& boxes,
                                             const overlay_model::AtlasCells& atlas);

private:
    AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& maskPassData_;
    GlProgram program_;
    GlVertexArray vertexArray_;
    GlBuffer quad_;
    GlBuffer boxBuffer_;
};

} // namespace corvane_test

/*
 * Keeps one process-wide OpenGL context for the test binary and gives tests helpers built on it. A
 * googletest global environment starts the context before the first test and drops it after the
 * last one. StartRenderData starts render data against that context, DrawSwizzle runs the effect's
 * swizzle pass into a target texture, and ReadPixel reads back one float pixel. The shared pointer
 * is the only state these functions share.
 */
#include "gl_base_support.h"

#include "Passes.h"
#include "support/render_context.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

using namespace gl33core;

namespace gl_base_test {
namespace {

std::shared_ptr<AESDK_OpenGL_EffectCommonData> g_processWide;

class ProcessWideEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        AESDK_OpenGL::SaveRestoreOGLContext guard;
        g_processWide = std::make_shared<AESDK_OpenGL_EffectCommonData>();
        // A null second argument starts this context without another one to share, so it becomes
        // the one that later render data share.
        AESDK_OpenGL::AESDK_OpenGL_Startup(*g_processWide, nullptr);
    }
    void TearDown() override
    {
        AESDK_OpenGL::SaveRestoreOGLContext guard;
        // This drops only this binary's reference: copies handed out by ProcessWideContext keep
        // the context alive until their holders release them.
        g_processWide.reset();
    }
};

} // namespace

// The threaded test repeats this pattern N times, so it must match exactly one report, including
// the empty line before and after it.
const char *const kStartupReport = "\nOpenGL Version:  [0-9]+\\.[0-9]+\n"
                                   "OpenGL Vendor:   [^\n]+\n"
                                   "OpenGL Renderer: [^\n]+\n"
                                   "OpenGL Revision: [0-9]+ \\(gl\\.xml\\)\n\n";

std::shared_ptr<AESDK_OpenGL_EffectCommonData> ProcessWideContext() { return g_processWide; }

std::unique_ptr<AESDK_OpenGL_EffectRenderData> StartRenderData()
{
    // Called before the environment's SetUp or after its TearDown, this passes a null pointer.
    return corvane_test::StartRenderData(g_processWide.get());
}

void DrawSwizzle(AESDK_OpenGL_EffectRenderData &data, int width, int height, unsigned int source,
                 unsigned int target, float multiplier)
{
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(data, target);
    // The viewport is set to width x height so the pass covers the whole target it writes.
    glViewport(0, 0, width, height);
    // The pass takes the effect's shared handle; this one does not own data.
    corvane::SwizzleGL(corvane::RenderDataPtr(corvane::RenderDataPtr(), &data), width, height, source, multiplier);
}

Pixel ReadPixel(int x, int y)
{
    Pixel pixel{};
    // One pixel is read as four floats straight into Pixel, which relies on its four float fields
    // being in RGBA order with no padding.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, &pixel);
    return pixel;
}

} // namespace gl_base_test

// The environment is registered before RUN_ALL_TESTS so that its SetUp runs before any test;
// googletest takes ownership of the pointer.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gl_base_test::ProcessWideEnvironment);
    return RUN_ALL_TESTS();
}

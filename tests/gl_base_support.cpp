#include "gl_base_support.h"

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
        AESDK_OpenGL::AESDK_OpenGL_Startup(*g_processWide, nullptr);
    }
    void TearDown() override
    {
        AESDK_OpenGL::SaveRestoreOGLContext guard;
        g_processWide.reset();
    }
};

} // namespace

std::shared_ptr<AESDK_OpenGL_EffectCommonData> ProcessWideContext() { return g_processWide; }

std::unique_ptr<AESDK_OpenGL_EffectRenderData> StartRenderData()
{
    return corvane_test::StartRenderData(g_processWide.get());
}

void DrawSwizzle(AESDK_OpenGL_EffectRenderData &data, int width, int height, unsigned int source,
                 unsigned int target, float multiplier)
{
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(data, target);
    glViewport(0, 0, width, height);
    glUseProgram(data.swizzleProgram);
    // Pixels to clip space: translate(-1,-1,0) * scale(2/w, 2/h, 1), column-major.
    const float projection[16] = {
        2.0f / static_cast<float>(width), 0, 0, 0,
        0, 2.0f / static_cast<float>(height), 0, 0,
        0, 0, 1, 0,
        -1, -1, 0, 1,
    };
    glUniformMatrix4fv(glGetUniformLocation(data.swizzleProgram, "ModelviewProjection"), 1, GL_FALSE,
                       projection);
    glUniform1f(glGetUniformLocation(data.swizzleProgram, "multiplier16bit"), multiplier);
    AESDK_OpenGL::AESDK_OpenGL_BindTextureToTarget(data.swizzleProgram, static_cast<int32_t>(source),
                                                   "videoTexture");
    glBindVertexArray(data.quadVertexArray);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, data.quadVertexBuffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void *>(12));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

Pixel ReadPixel(int x, int y)
{
    Pixel pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, &pixel);
    return pixel;
}

} // namespace gl_base_test

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gl_base_test::ProcessWideEnvironment);
    return RUN_ALL_TESTS();
}

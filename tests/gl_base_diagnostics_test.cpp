// The diagnostics of the macOS build (OpenGL errors printed after every
// command, shader build messages), here over the EGL layer.
#include "AESDK_OpenGL.h"
#include "AE_Effect.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

class Diagnostics : public ::testing::Test {
protected:
    SaveRestoreOGLContext guard;
    std::unique_ptr<AESDK_OpenGL_EffectRenderData> data = gl_base_test::StartRenderData();
};

} // namespace

TEST_F(Diagnostics, CommandRaisingAnErrorPrintsOneLineAndOneWithoutPrintsNothing)
{
    ::testing::internal::CaptureStdout();
    glBindTexture(GL_TEXTURE_2D, 0xfffffu); // never generated: GL_INVALID_OPERATION in a core context
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error: GL_INVALID_OPERATION\n");

    ::testing::internal::CaptureStdout();
    glBindTexture(GL_TEXTURE_2D, 0);
    // glGetError itself is not followed by the callback (it would recurse).
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(Diagnostics, EveryStartedContextHasItsCommandsArmed)
{
    auto other = gl_base_test::StartRenderData();
    other->SetPluginContext();
    ::testing::internal::CaptureStdout();
    glEnable(GLenum(0x1234));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error: GL_INVALID_ENUM\n");
}

TEST_F(Diagnostics, FailedShaderBuildPrintsItsStageWithTheLog)
{
    const char *valid = "#version 330\nin vec4 Position;\nvoid main() { gl_Position = Position; }\n";
    const char *broken = "#version 330\nvoid main() { undeclared = 1; }\n";
    const char *noMain = "#version 330\nout vec4 colourOut;\nvoid helper() { colourOut = vec4(1.0); }\n";
    const char *fragment = "#version 330\nout vec4 colourOut;\nvoid main() { colourOut = vec4(1.0); }\n";
    const struct {
        const char *vertex;
        const char *fragment;
        const char *message;
    } cases[] = {
        {broken, fragment, "Ошибка компиляции вершинного шейдера: "},
        {valid, broken, "Ошибка компиляции фрагментного шейдера: "},
        {valid, noMain, "Ошибка линковки программы: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ::testing::internal::CaptureStdout();
        EXPECT_THROW(AESDK_OpenGL_InitShaderFromBinary(c.vertex, static_cast<uint32_t>(std::strlen(c.vertex)),
                                                       c.fragment, static_cast<uint32_t>(std::strlen(c.fragment))),
                     AESDK_OpenGL_Fault);
        const std::string output = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(output.rfind(c.message, 0), 0u) << output;
        EXPECT_GT(output.size(), std::strlen(c.message) + 1); // the info log follows
        EXPECT_EQ(output.back(), '\n');
    }
}

TEST_F(Diagnostics, EmptyFrameStillEndsInTheFramebufferTest)
{
    // The callback reads any error of the texture definition first, so the
    // framebuffer test is what stops the call.
    ::testing::internal::CaptureStdout();
    bool raised = false;
    try {
        AESDK_OpenGL_InitResources(*data, 0, 16);
    } catch (const AESDK_OpenGL_Fault &) {
    } catch (...) {
        raised = true;
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(raised);
    EXPECT_NE(data->maskFramebuffer, 0u);
}

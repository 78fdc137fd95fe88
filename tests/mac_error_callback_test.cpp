// The macOS build's diagnostics: every OpenGL error is printed as
// soon as the command that raised it returns, and a program that does not
// build prints its message.
#include <gtest/gtest.h>

#include "AESDK_OpenGL.h"
#include "mac_test_support.h"

#include <glbinding/gl/enum.h>
#include <glbinding/gl/functions.h>

#include <regex>
#include <string>

using namespace AESDK_OpenGL;

namespace {

// The six lines of one start-up report and nothing else.
bool IsOneStartupReport(const std::string &text)
{
    static const std::regex report("\nOpenGL Version:  [0-9]+\\.[0-9]+\n"
                                   "OpenGL Vendor:   [^\n]+\n"
                                   "OpenGL Renderer: [^\n]+\n"
                                   "OpenGL Revision: [0-9]+ \\(gl\\.xml\\)\n\n");
    return std::regex_match(text, report);
}

class MacErrorCallback : public ::testing::Test {
protected:
    void SetUp() override
    {
        mac_test::ResetThread();
        ::testing::internal::CaptureStdout();
        AESDK_OpenGL_Startup(data, nullptr);
        startupReport = ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override { mac_test::ResetThread(); }

    static std::string Output(void (*command)())
    {
        ::testing::internal::CaptureStdout();
        command();
        return ::testing::internal::GetCapturedStdout();
    }

    AESDK_OpenGL_EffectCommonData data;
    std::string startupReport;
};

TEST_F(MacErrorCallback, CommandRaisingAnErrorPrintsOneLine)
{
    EXPECT_EQ(Output([] { gl::glEnable(static_cast<gl::GLenum>(0)); }), "error: GL_INVALID_ENUM\n");
    EXPECT_EQ(Output([] { gl::glBindTexture(gl::GL_TEXTURE_2D, 987654u); }), "error: GL_INVALID_OPERATION\n");
}

TEST_F(MacErrorCallback, GoodCommandAndGlGetErrorPrintNothing)
{
    EXPECT_EQ(Output([] { gl::glFlush(); }), "");
    EXPECT_EQ(Output([] { (void)gl::glGetError(); }), "");
}

// The flag was read and cleared by the callback already.
TEST_F(MacErrorCallback, LaterErrorCheckSeesNoError)
{
    Output([] { gl::glEnable(static_cast<gl::GLenum>(0)); });
    EXPECT_EQ(gl::glGetError(), gl::GL_NO_ERROR);
}

TEST_F(MacErrorCallback, EveryStartPrintsOneStartupReport)
{
    EXPECT_TRUE(IsOneStartupReport(startupReport)) << startupReport;
    AESDK_OpenGL_EffectCommonData render;
    ::testing::internal::CaptureStdout();
    AESDK_OpenGL_Startup(render, &data);
    const std::string second = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsOneStartupReport(second)) << second;
}

// The other diagnostic of the macOS build: a program that does not build
// prints the compiler's message before the fault.
TEST_F(MacErrorCallback, BrokenProgramPrintsItsBuildMessage)
{
    static const char vertex[] = "#version 330\nin vec4 Position;\nvoid main() { gl_Position = Position; }\n";
    static const char fragment[] = "#version 330\nvoid main() { undeclared = 1; }\n";
    ::testing::internal::CaptureStdout();
    EXPECT_THROW(AESDK_OpenGL_InitShaderFromBinary(vertex, sizeof vertex - 1, fragment, sizeof fragment - 1),
                 AESDK_OpenGL_Fault);
    const std::string output = ::testing::internal::GetCapturedStdout();
    const std::string message = "Ошибка компиляции фрагментного шейдера: ";
    EXPECT_EQ(output.rfind(message, 0), 0u) << output;
    EXPECT_GT(output.size(), message.size() + 1) << output; // the compiler's log follows
    EXPECT_EQ(output.find("error: GL_"), std::string::npos) << output;
}

// Each context arms its own commands when it starts.
TEST_F(MacErrorCallback, RenderContextStartedLaterPrintsItsErrorsToo)
{
    AESDK_OpenGL_EffectCommonData render;
    ::testing::internal::CaptureStdout();
    AESDK_OpenGL_Startup(render, &data);
    ::testing::internal::GetCapturedStdout();
    data.SetPluginContext();
    render.SetPluginContext();
    EXPECT_EQ(Output([] { gl::glEnable(static_cast<gl::GLenum>(0)); }), "error: GL_INVALID_ENUM\n");
}

} // namespace

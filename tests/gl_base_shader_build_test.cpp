/*
 * Checks AESDK_OpenGL_InitShaderFromBinary, which builds a program from a vertex and a fragment
 * text of given lengths: the attribute locations it fixes, the shaders it leaves attached, how far
 * it reads each text, and how a failed compile or link is reported. Each test runs with a started
 * render data current under a guard.
 */
#include "AESDK_OpenGL.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

const char *const kVertex = "#version 330\nin vec4 Position;\nin vec2 UVs;\nout vec2 out_uvs;\n"
                            "void main() { gl_Position = Position; out_uvs = UVs; }\n";
const char *const kFragment = "#version 330\nin vec2 out_uvs;\nout vec4 colourOut;\n"
                              "void main() { colourOut = vec4(out_uvs, 0.0, 1.0); }\n";
const char *const kNotCompiling = "#version 330\nvoid main() { undeclared = 1; }\n";
// Compiles, but a stage without main() does not link.
const char *const kNotLinking = "#version 330\nout vec4 colourOut;\n"
                                "void helper() { colourOut = vec4(1.0); }\n";

// Length without the terminating zero, since the call takes a count of characters.
uint32_t Length(const char *text) { return static_cast<uint32_t>(std::strlen(text)); }

class ShaderBuild : public ::testing::Test {
protected:
    SaveRestoreOGLContext guard;
    std::unique_ptr<AESDK_OpenGL_EffectRenderData> data = gl_base_test::StartRenderData();
};

} // namespace

TEST_F(ShaderBuild, LinksWithTheAttributeLocationsAndNoShadersLeftAttached)
{
    const GLuint program = AESDK_OpenGL_InitShaderFromBinary(kVertex, Length(kVertex), kFragment, Length(kFragment));
    ASSERT_NE(program, 0u);
    // Position and UVs must be at locations 0 and 1, and the linked program must keep no shaders
    // attached.
    EXPECT_EQ(glGetAttribLocation(program, "Position"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "UVs"), 1);
    GLint attached = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
    glDeleteProgram(program);
}

TEST_F(ShaderBuild, TextIsTakenByItsLengthNotUpToAZero)
{
    // The valid text followed by garbage that lies beyond the given length.
    const std::string padded = std::string(kFragment) + "this is not GLSL";
    // Only Length(kFragment) characters are passed, so the text past them must be ignored for the
    // build to succeed.
    const GLuint program = AESDK_OpenGL_InitShaderFromBinary(kVertex, Length(kVertex), padded.c_str(),
                                                             Length(kFragment));
    EXPECT_NE(program, 0u);
    glDeleteProgram(program);
}

// A failed vertex compile, fragment compile or link alike must throw a shader fault and write
// nothing to standard output.
TEST_F(ShaderBuild, FailedStageRaisesShaderFaultSilentlyInThisBuild)
{
    const struct {
        const char *what;
        const char *vertex;
        const char *fragment;
    } cases[] = {
        {"vertex", kNotCompiling, kFragment},
        {"fragment", kVertex, kNotCompiling},
        {"link", kVertex, kNotLinking},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        AESDK_OpenGL_Err code = AESDK_OpenGL_Err_None;
        try {
            AESDK_OpenGL_InitShaderFromBinary(c.vertex, Length(c.vertex), c.fragment, Length(c.fragment));
        } catch (const AESDK_OpenGL_Fault &fault) {
            code = fault.errorCode;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(code, AESDK_OpenGL_Err_Shader);
    }
}

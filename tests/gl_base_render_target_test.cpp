/*
 * Checks how AESDK_OpenGL_MakeReadyToRender readies the render framebuffer for a texture, how
 * CheckFramebufferStatus words framebuffer states, how AESDK_OpenGL_BindTextureToTarget binds a
 * texture to a sampler, and what the vertex and swizzle programs write. Every test runs on a 4x2
 * frame made in SetUp.
 */
#include "AESDK_OpenGL.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

class RenderTarget : public ::testing::Test {
protected:
    // A 4x2 frame keeps the swizzle test small enough to read every pixel back.
    void SetUp() override { AESDK_OpenGL_InitResources(*data, 4, 2); }
    SaveRestoreOGLContext guard;
    std::unique_ptr<AESDK_OpenGL_EffectRenderData> data = gl_base_test::StartRenderData();
};

GLint Integer(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

} // namespace

TEST_F(RenderTarget, AttachesTheTextureToTheRenderFramebuffer)
{
    // The texture goes to colour attachment 0 of the render framebuffer, which stays bound, and
    // draws are directed to that attachment.
    AESDK_OpenGL_MakeReadyToRender(*data, data->outputTexture);
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(data->renderFramebuffer));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(attached, static_cast<GLint>(data->outputTexture));
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), static_cast<GLint>(GL_COLOR_ATTACHMENT0));
}

TEST_F(RenderTarget, TextureWithoutStorageIsAResourceFault)
{
    GLuint empty = 0;
    glGenTextures(1, &empty);
    glBindTexture(GL_TEXTURE_2D, empty);

    AESDK_OpenGL_Err code = AESDK_OpenGL_Err_None;
    try {
        // A name bound once but given no image makes the framebuffer incomplete, reported as a
        // resource fault rather than a shader one.
        AESDK_OpenGL_MakeReadyToRender(*data, empty);
    } catch (const AESDK_OpenGL_Fault &fault) {
        code = fault.errorCode;
    }
    EXPECT_EQ(code, AESDK_OpenGL_Err_ResourceCreate);
    // The framebuffer stays bound with the texture attached.
    EXPECT_EQ(Integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(data->renderFramebuffer));
    EXPECT_EQ(CheckFramebufferStatus(), "Framebuffer incomplete, incomplete attachment!");
    glDeleteTextures(1, &empty);
}

TEST_F(RenderTarget, StatusOfTheDefaultFramebufferIsUnknown)
{
    // A surfaceless context has no default framebuffer: GL_FRAMEBUFFER_UNDEFINED.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(CheckFramebufferStatus(), "Unknown error!");
    glBindFramebuffer(GL_FRAMEBUFFER, data->renderFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Detaching colour attachment 0 leaves a framebuffer with no image, which gets a different
    // message from the incomplete attachment above.
    EXPECT_EQ(CheckFramebufferStatus(), "Framebuffer incomplete, missing attachment!");
}

// A texture of -1 is refused with a shader fault before anything changes: the active unit, its
// binding and the sampler uniform all keep the values set just before.
TEST_F(RenderTarget, BindTextureRejectsMinusOneBeforeBindingAnything)
{
    glUseProgram(data->swizzleProgram);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, data->keyMaskTexture);
    const GLint sampler = glGetUniformLocation(data->swizzleProgram, "videoTexture");
    glUniform1i(sampler, 5);

    EXPECT_THROW(
        {
            try {
                AESDK_OpenGL_BindTextureToTarget(data->swizzleProgram, -1, "videoTexture");
            } catch (const AESDK_OpenGL_Fault &fault) {
                EXPECT_EQ(fault.errorCode, AESDK_OpenGL_Err_Shader);
                throw;
            }
        },
        AESDK_OpenGL_Fault);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE2));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(data->keyMaskTexture));
    GLint value = -1;
    glGetUniformiv(data->swizzleProgram, sampler, &value);
    EXPECT_EQ(value, 5);
    glUseProgram(0);
}

// A texture of 0 still goes through: unit 0 becomes active whatever was active before, its 2D
// binding is cleared, and the sampler uniform is set to 0.
TEST_F(RenderTarget, BindTextureZeroUnbindsUnitZeroAndStillSetsTheSampler)
{
    glUseProgram(data->swizzleProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, data->outputTexture);
    const GLint sampler = glGetUniformLocation(data->swizzleProgram, "videoTexture");
    glUniform1i(sampler, 5);
    glActiveTexture(GL_TEXTURE3);

    AESDK_OpenGL_BindTextureToTarget(data->swizzleProgram, 0, "videoTexture");

    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), static_cast<GLint>(GL_TEXTURE0));
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    GLint value = -1;
    glGetUniformiv(data->swizzleProgram, sampler, &value);
    EXPECT_EQ(value, 0);
    glUseProgram(0);
}

// The vertex and swizzle programs together: premultiplied RGBA in, the host's
// straight ARGB at its scale out.
TEST_F(RenderTarget, SwizzlePassWritesStraightArgbAtTheHostScale)
{
    // Colour is divided by alpha and moved behind it: half alpha (0.1, 0.2, 0.3, 0.5) becomes
    // (0.5, 0.2, 0.4, 0.6); alpha zero gives all zero; with the 16-bit multiplier 65535/32768 each
    // channel of white comes out as 1 divided by it, 32768/65535.
    const struct {
        const char *what;
        float rgba[4];
        float multiplier;
        gl_base_test::Pixel expected;
    } cases[] = {
        {"opaque", {0.2f, 0.4f, 0.6f, 1.0f}, 1.0f, {1.0f, 0.2f, 0.4f, 0.6f}},
        {"half alpha", {0.1f, 0.2f, 0.3f, 0.5f}, 1.0f, {0.5f, 0.2f, 0.4f, 0.6f}},
        {"alpha zero", {0.7f, 0.8f, 0.9f, 0.0f}, 1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"16-bit white", {1.0f, 1.0f, 1.0f, 1.0f}, 65535.0f / 32768.0f,
         {32768.0f / 65535.0f, 32768.0f / 65535.0f, 32768.0f / 65535.0f, 32768.0f / 65535.0f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case fills the output texture with its colour by clearing through the render
        // framebuffer, then runs the swizzle pass and reads all eight pixels back.
        AESDK_OpenGL_MakeReadyToRender(*data, data->outputTexture);
        glViewport(0, 0, 4, 2);
        glClearColor(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);

        gl_base_test::DrawSwizzle(*data, 4, 2, data->outputTexture, data->keyMaskTexture, c.multiplier);

        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                const auto pixel = gl_base_test::ReadPixel(x, y);
                EXPECT_NEAR(pixel.r, c.expected.r, 1e-5f);
                EXPECT_NEAR(pixel.g, c.expected.g, 1e-5f);
                EXPECT_NEAR(pixel.b, c.expected.b, 1e-5f);
                EXPECT_NEAR(pixel.a, c.expected.a, 1e-5f);
            }
        }
    }
}

// The atlas texture when the embedded image does not decode: this test links
// bytes of its own in place of the atlas PNG.
#include "AESDK_OpenGL.h"
#include "DigitAtlasData.h"
#include "Transfer_Atlas.h"

#include <glbinding/gl/gl.h>
#include <gtest/gtest.h>

using namespace gl;

const unsigned char arial_digit_atlas_png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
const unsigned int arial_digit_atlas_png_len = sizeof(arial_digit_atlas_png);

TEST(LoadFontTextureBrokenImage, GivesZeroAndMakesNoTexture) {
    AESDK_OpenGL::AESDK_OpenGL_EffectRenderData renderData;
    AESDK_OpenGL::AESDK_OpenGL_Startup(renderData, nullptr);
    GLuint before = 0;
    glGenTextures(1, &before);
    glBindTexture(GL_TEXTURE_2D, before);

    EXPECT_EQ(corvane::LoadFontTexture(), 0u);
    EXPECT_EQ(corvane::LoadFontTexture(), 0u); // and again, as the next render would try

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, GLint(before));
    for (GLuint name = 1; name < before + 16; ++name)
        EXPECT_EQ(glIsTexture(name) == GL_TRUE, name == before) << name;
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &before);
}

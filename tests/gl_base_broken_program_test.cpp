// Frame resources when the overlay program text does not compile. This test
// program links these program texts in place of the embedded ones.
#include "AESDK_OpenGL.h"
#include "Corvane_Shaders.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

using namespace gl33core;
using namespace AESDK_OpenGL;

const unsigned char vertex_shader_data[] = "#version 330\nin vec4 Position;\nvoid main() { gl_Position = Position; }\n";
const unsigned int vertex_shader_data_len = sizeof vertex_shader_data - 1;
const unsigned char fragment_shader_data[] = "#version 330\nvoid main() { this does not compile; }\n";
const unsigned int fragment_shader_data_len = sizeof fragment_shader_data - 1;
const unsigned char fragment_shader2_data[] = "#version 330\nout vec4 colourOut;\nvoid main() { colourOut = vec4(1.0); }\n";
const unsigned int fragment_shader2_data_len = sizeof fragment_shader2_data - 1;
// The mask pass's programs are not built here; their texts only complete the set.
#define CORVANE_UNUSED_PROGRAM(name)                                                               \
    const unsigned char name[] = "#version 330\nout vec4 colourOut;\nvoid main() { colourOut = vec4(0.0); }\n"; \
    const unsigned int name##_len = sizeof name - 1;
CORVANE_UNUSED_PROGRAM(key_mask_shader_data)
CORVANE_UNUSED_PROGRAM(key_distance_shader_data)
CORVANE_UNUSED_PROGRAM(key_rows_shader_data)
CORVANE_UNUSED_PROGRAM(key_columns_shader_data)
CORVANE_UNUSED_PROGRAM(key_cut_shader_data)
#undef CORVANE_UNUSED_PROGRAM

namespace {

AESDK_OpenGL_Err InitResourcesFault(AESDK_OpenGL_EffectRenderData &data)
{
    try {
        AESDK_OpenGL_InitResources(data, 16, 16);
    } catch (const AESDK_OpenGL_Fault &fault) {
        return fault.errorCode;
    }
    return AESDK_OpenGL_Err_None;
}

} // namespace

TEST(BrokenOverlayProgram, RaisesShaderFaultAndTriesAgainOnTheNextCall)
{
    SaveRestoreOGLContext guard;
    auto data = gl_base_test::StartRenderData();

    EXPECT_EQ(InitResourcesFault(*data), AESDK_OpenGL_Err_Shader);
    // What came before the overlay program is kept, nothing after it is made.
    EXPECT_NE(data->quadVertexArray, 0u);
    EXPECT_NE(data->renderFramebuffer, 0u);
    EXPECT_NE(data->outputTexture, 0u);
    EXPECT_EQ(data->overlayProgram, 0u);
    EXPECT_EQ(data->swizzleProgram, 0u);
    EXPECT_EQ(data->keyMaskTexture, 0u);
    EXPECT_EQ(data->boxUniformBuffer, 0u);
    const GLuint output = data->outputTexture;

    EXPECT_EQ(InitResourcesFault(*data), AESDK_OpenGL_Err_Shader);
    EXPECT_EQ(data->outputTexture, output);
    EXPECT_EQ(data->overlayProgram, 0u);
}

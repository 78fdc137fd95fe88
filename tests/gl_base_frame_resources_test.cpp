/*
 * Checks the frame-size objects AESDK_OpenGL_InitResources keeps in the render data: what the
 * first call makes, what a repeated size keeps and what a new size remakes. Each fixture holds a
 * guard and a started render data; small helpers read GL state back (quad vertices, texture sizes
 * and formats, the uniform buffer binding) so tests compare against the values each call should
 * have produced. An empty frame is checked through the host's out-of-memory code, read from the
 * exception object because its type cannot be caught by name.
 */
#include "AESDK_OpenGL.h"
#include "AE_Effect.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <optional>
#include <typeinfo>
#include <initializer_list>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

// The host's error enumeration is unnamed, so its type is local to each
// translation unit and cannot be caught by type here; the catch-all of the
// render takes it. The thrown value is read from the exception object.
std::optional<int32_t> ThrownHostError(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AESDK_OpenGL_Fault &) {
        return std::nullopt;
    } catch (int) {
        return std::nullopt;
    } catch (...) {
        // The thrown type's name is searched for "_anon" to tell the unnamed enumeration from
        // other types; a missing type or any other name gives no value.
        const std::type_info *type = abi::__cxa_current_exception_type();
        if (type == nullptr || std::strstr(type->name(), "_anon") == nullptr)
            return std::nullopt; // not an unnamed enumeration
        std::exception_ptr thrown = std::current_exception();
        static_assert(sizeof(thrown) == sizeof(void *), "Itanium exception_ptr");
        // Under the Itanium ABI an exception_ptr holds just a pointer to the thrown object, which
        // the size assertion checks, so the object's address is read straight out of it.
        const void *object = *reinterpret_cast<void *const *>(&thrown);
        static_assert(sizeof(PF_Err_OUT_OF_MEMORY) == sizeof(int32_t), "host enumeration size");
        int32_t value = 0;
        // The enumeration is asserted to be four bytes, so its value is copied into an int32_t;
        // memcpy avoids reading through a pointer of another type.
        std::memcpy(&value, object, sizeof value);
        return value;
    }
    // Reached only when the call throws nothing.
    return std::nullopt;
}

class FrameResources : public ::testing::Test {
protected:
    SaveRestoreOGLContext guard;
    std::unique_ptr<AESDK_OpenGL_EffectRenderData> data = gl_base_test::StartRenderData();
};

// Reads the quad's 20 floats, four vertices of five each, which the expected values read as x, y,
// z, u, v, and leaves GL_ARRAY_BUFFER unbound.
std::array<float, 20> ReadQuad(GLuint buffer)
{
    std::array<float, 20> quad{};
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return quad;
}

// Level 0 size; the texture is left bound to GL_TEXTURE_2D on the active unit.
std::array<GLint, 2> TextureSize(GLuint texture)
{
    std::array<GLint, 2> size{};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    return size;
}

// Indexed query of uniform buffer binding point 0, where the box buffer is expected.
GLint BoxBufferAtBindingPoint0()
{
    GLint buffer = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 0, &buffer);
    return buffer;
}

// Every member in one array, for comparing whole states.
std::array<GLuint, 11> Names(const AESDK_OpenGL_EffectRenderData &d)
{
    // Width and height are packed into one value so a size change shows in the comparison:
    // 1920x1080 gives 1920 << 16 | 1080 = 125830200.
    return {d.renderFramebuffer, d.outputTexture, d.keyMaskTexture, d.digitAtlasTexture, d.overlayProgram,
            d.swizzleProgram, d.maskFramebuffer, d.quadVertexArray, d.quadVertexBuffer, d.boxUniformBuffer,
            static_cast<GLuint>(d.frameWidth << 16 | d.frameHeight)};
}

} // namespace

TEST_F(FrameResources, FirstCallMakesEveryObjectAtTheFrameSize)
{
    AESDK_OpenGL_InitResources(*data, 1920, 1080);

    EXPECT_EQ(data->frameWidth, 1920);
    EXPECT_EQ(data->frameHeight, 1080);
    for (GLuint name : {data->renderFramebuffer, data->outputTexture, data->keyMaskTexture, data->overlayProgram,
                        data->swizzleProgram, data->maskFramebuffer, data->quadVertexArray,
                        data->quadVertexBuffer, data->boxUniformBuffer})
        EXPECT_NE(name, 0u);
    EXPECT_EQ(data->digitAtlasTexture, 0u); // made by the render, not here

    // Four corners in pixel units with texture coordinates from 0 to 1: (0,0), (1920,0), (0,1080)
    // and (1920,1080), each with z 0.
    const std::array<float, 20> expectedQuad = {0,    0, 0, 0, 0, 1920, 0,    0, 1, 0,
                                                0, 1080, 0, 0, 1, 1920, 1080, 0, 1, 1};
    EXPECT_EQ(ReadQuad(data->quadVertexBuffer), expectedQuad);
    EXPECT_EQ(TextureSize(data->outputTexture), (std::array<GLint, 2>{1920, 1080}));
    EXPECT_EQ(TextureSize(data->keyMaskTexture), (std::array<GLint, 2>{1920, 1080}));

    GLint bufferSize = 0;
    glBindBuffer(GL_UNIFORM_BUFFER, data->boxUniformBuffer);
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &bufferSize);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // The box uniform buffer is 8192 bytes and must already sit at binding point 0.
    EXPECT_EQ(bufferSize, 8192);
    EXPECT_EQ(BoxBufferAtBindingPoint0(), static_cast<GLint>(data->boxUniformBuffer));

    // The mask framebuffer must be complete right after the call, with no GL error left pending.
    glBindFramebuffer(GL_FRAMEBUFFER, data->maskFramebuffer);
    EXPECT_EQ(CheckFramebufferStatus(), "OK");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(FrameResources, SameSizeMakesNothingAndRebindsTheBoxBuffer)
{
    AESDK_OpenGL_InitResources(*data, 1920, 1080);
    const auto before = Names(*data);
    // Binding point 0 is cleared first, so the repeated call must bind the box buffer again even
    // though it makes nothing new.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);

    AESDK_OpenGL_InitResources(*data, 1920, 1080);

    EXPECT_EQ(Names(*data), before);
    EXPECT_EQ(BoxBufferAtBindingPoint0(), static_cast<GLint>(data->boxUniformBuffer));
}

// Each size changes the width, the height or both from 1920x1080 on a fresh render data, so every
// kind of change must remake the frame-size objects while programs, box buffer and atlas stay.
TEST_F(FrameResources, AnotherSizeRemakesOnlyTheFrameSizeObjects)
{
    const struct {
        uint16_t width, height;
    } sizes[] = {{1280, 720}, {1920, 720}, {1280, 1080}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        auto fresh = gl_base_test::StartRenderData();
        AESDK_OpenGL_InitResources(*fresh, 1920, 1080);
        fresh->digitAtlasTexture = 4242; // stands in for the atlas: must be left alone
        const auto before = Names(*fresh);

        AESDK_OpenGL_InitResources(*fresh, size.width, size.height);

        EXPECT_EQ(fresh->frameWidth, size.width);
        EXPECT_EQ(fresh->frameHeight, size.height);
        EXPECT_EQ(fresh->overlayProgram, before[4]);
        EXPECT_EQ(fresh->swizzleProgram, before[5]);
        EXPECT_EQ(fresh->boxUniformBuffer, before[9]);
        EXPECT_EQ(fresh->digitAtlasTexture, 4242u);

        // The old frame-size objects are gone (a name may come back as a new object).
        const auto isNew = [](GLuint name, std::initializer_list<GLuint> made) {
            return std::find(made.begin(), made.end(), name) != made.end();
        };
        // A deleted name may be handed out again for a new object, so an old name counts as gone
        // if it is no longer that kind of object or is now one of the newly made ones.
        for (GLuint old : {before[1], before[2]})
            EXPECT_TRUE(glIsTexture(old) == GL_FALSE || isNew(old, {fresh->outputTexture, fresh->keyMaskTexture}));
        for (GLuint old : {before[0], before[6]})
            EXPECT_TRUE(glIsFramebuffer(old) == GL_FALSE ||
                        isNew(old, {fresh->renderFramebuffer, fresh->maskFramebuffer}));
        EXPECT_TRUE(glIsVertexArray(before[7]) == GL_FALSE || before[7] == fresh->quadVertexArray);
        EXPECT_TRUE(glIsBuffer(before[8]) == GL_FALSE || before[8] == fresh->quadVertexBuffer);

        const std::array<GLint, 2> expected{size.width, size.height};
        EXPECT_EQ(TextureSize(fresh->outputTexture), expected);
        EXPECT_EQ(TextureSize(fresh->keyMaskTexture), expected);
        const auto quad = ReadQuad(fresh->quadVertexBuffer);
        // Elements 15 and 16 are x and y of the fourth vertex, the far corner, so they carry the
        // new width and height.
        EXPECT_EQ(quad[15], static_cast<float>(size.width));
        EXPECT_EQ(quad[16], static_cast<float>(size.height));
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->maskFramebuffer);
        EXPECT_EQ(CheckFramebufferStatus(), "OK");
        fresh->digitAtlasTexture = 0;
    }
}

// Any zero dimension, each tried on a fresh render data, must throw the host's
// PF_Err_OUT_OF_MEMORY rather than a library fault.
TEST_F(FrameResources, EmptyFrameRaisesTheHostsOutOfMemoryCode)
{
    const struct {
        uint16_t width, height;
    } sizes[] = {{0, 1080}, {1920, 0}, {0, 0}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        auto fresh = gl_base_test::StartRenderData();
        const auto error =
            ThrownHostError([&] { AESDK_OpenGL_InitResources(*fresh, size.width, size.height); });
        EXPECT_EQ(error, std::optional<int32_t>(PF_Err_OUT_OF_MEMORY));
        // The mask framebuffer keeps its name; the box buffer is made on a later call.
        EXPECT_NE(fresh->maskFramebuffer, 0u);
        EXPECT_EQ(fresh->boxUniformBuffer, 0u);
    }
}

namespace {

// Level 0 internal format; the 2D binding on the active unit is cleared afterwards.
GLint InternalFormat(GLuint texture)
{
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return format;
}

} // namespace

// The input texture, the key-distance textures and the read-back targets are
// frame-size objects: made at the frame size (the read-back targets when first
// asked for), kept while it stays, remade when it changes; the float staging
// memory goes with them.
TEST_F(FrameResources, KeptFrameTexturesFollowTheFrameSize)
{
    AESDK_OpenGL_InitResources(*data, 64, 48);
    const std::array<GLint, 2> size{64, 48};
    EXPECT_EQ(TextureSize(data->inputTexture), size);
    EXPECT_EQ(InternalFormat(data->inputTexture), static_cast<GLint>(GL_RGBA32F));
    // Four pixels a texel; the key distances reach beyond both sides.
    EXPECT_EQ(TextureSize(data->keyDistanceTexture), (std::array<GLint, 2>{16 + 2 * kKeyPackMargin, 48}));
    for (GLuint texture : {data->keyRowsTexture, data->keyColumnsTexture})
        EXPECT_EQ(TextureSize(texture), (std::array<GLint, 2>{16, 48}));
    for (GLuint texture : {data->keyDistanceTexture, data->keyRowsTexture, data->keyColumnsTexture})
        EXPECT_EQ(InternalFormat(texture), static_cast<GLint>(GL_RGBA32F));
    EXPECT_EQ(data->readbackTexture8, 0u);
    EXPECT_EQ(data->readbackTexture16, 0u);
    // Read-back targets are made on first request, one per pixel type: GL_UNSIGNED_BYTE gives an
    // RGBA8 texture, GL_UNSIGNED_SHORT an RGBA16 one, and GL_FLOAT has none, giving 0.
    const GLuint target8 = AESDK_OpenGL_ReadbackTexture(*data, GL_UNSIGNED_BYTE);
    const GLuint target16 = AESDK_OpenGL_ReadbackTexture(*data, GL_UNSIGNED_SHORT);
    EXPECT_EQ(AESDK_OpenGL_ReadbackTexture(*data, GL_FLOAT), 0u);
    EXPECT_EQ(target8, data->readbackTexture8);
    EXPECT_EQ(target16, data->readbackTexture16);
    EXPECT_EQ(InternalFormat(target8), static_cast<GLint>(GL_RGBA8));
    EXPECT_EQ(InternalFormat(target16), static_cast<GLint>(GL_RGBA16));
    EXPECT_EQ(TextureSize(target16), size);
    // Staging is filled here so the later calls show whether it is kept or freed.
    data->floatStaging.resize(64 * 48);

    const std::array<GLuint, 6> kept{data->inputTexture, data->keyDistanceTexture, data->keyRowsTexture,
                                     target8, target16, data->keyColumnsTexture};
    // The same size again: all six textures keep their names, a read-back request returns the
    // existing target, and staging keeps its 64 * 48 entries.
    AESDK_OpenGL_InitResources(*data, 64, 48);
    EXPECT_EQ(AESDK_OpenGL_ReadbackTexture(*data, GL_UNSIGNED_BYTE), target8);
    EXPECT_EQ((std::array<GLuint, 6>{data->inputTexture, data->keyDistanceTexture, data->keyRowsTexture,
                                     data->readbackTexture8, data->readbackTexture16, data->keyColumnsTexture}),
              kept);
    EXPECT_EQ(data->floatStaging.size(), 64u * 48u);

    // Halving the width drops both read-back targets to 0 and frees the staging memory outright,
    // its capacity included and not only its size.
    AESDK_OpenGL_InitResources(*data, 32, 48);
    EXPECT_EQ(data->readbackTexture8, 0u);
    EXPECT_EQ(data->readbackTexture16, 0u);
    EXPECT_EQ(data->floatStaging.capacity(), 0u);
    // The read-back targets are gone (a name may come back as one of the new textures).
    for (GLuint old : {kept[3], kept[4]})
        EXPECT_TRUE(glIsTexture(old) == GL_FALSE || old == data->inputTexture || old == data->keyDistanceTexture ||
                    old == data->keyRowsTexture || old == data->keyColumnsTexture);
    // A fresh request remakes the 8-bit target at the new 32x48 size, and key columns follow at 32
    // / 4 = 8 texels.
    for (GLuint texture : {data->inputTexture, AESDK_OpenGL_ReadbackTexture(*data, GL_UNSIGNED_BYTE)})
        EXPECT_EQ(TextureSize(texture), (std::array<GLint, 2>{32, 48}));
    EXPECT_EQ(TextureSize(data->keyColumnsTexture), (std::array<GLint, 2>{8, 48}));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

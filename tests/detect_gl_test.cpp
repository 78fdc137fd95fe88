// Detection's read-back and the atlas texture on a real OpenGL context: a
// render data started through the plug-in's own context layer (headless EGL,
// Mesa), sharing a process-wide context as the effect's render threads do.
#include "AESDK_OpenGL.h"
#include "DigitAtlasData.h"
#include "Detection_GL.h"
#include "Transfer_Atlas.h"
#include "support/gl_objects.h"
#include "support/render_context.h"

#include <glbinding/gl/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace gl;

namespace {

// Fixture holding one headless context per test suite. If creating the context throws
// AESDK_OpenGL_Fault, every test in the suite skips. Each test makes the plug-in context current
// and starts with no pending OpenGL error. Textures a test creates are kept in textures_, which is
// cleared before the closing error check.
class GLContext : public ::testing::Test {
protected:
    // gtest runs this once for each test suite that uses the fixture, before the suite's first
    // test.
    static void SetUpTestSuite() {
        try {
            context_ = std::make_unique<corvane_test::SharedRenderContext>();
            ready_ = true;
        } catch (const AESDK_OpenGL::AESDK_OpenGL_Fault &) {
            // ready_ stays false: the tests skip.
        }
    }

    // Dropping the context and resetting ready_ lets the next suite start from scratch.
    static void TearDownTestSuite() {
        context_.reset();
        ready_ = false;
    }

    // The error assertion ensures that later glGetError checks see only errors raised by the test
    // itself.
    void SetUp() override {
        if (!ready_) {
            GTEST_SKIP() << "no headless OpenGL 3.3 context";
        }
        context_->renderData->SetPluginContext();
        ASSERT_EQ(glGetError(), GL_NO_ERROR);
    }

    // The error check needs a context, so it is skipped when none could be made.
    void TearDown() override {
        textures_.clear();
        if (ready_) {
            EXPECT_EQ(glGetError(), GL_NO_ERROR);
        }
    }

    // A single-channel 8-bit texture, the key mask's kind, holding 255 where
    // mask is above 0.5.
    GLuint maskTexture(int width, int height, const std::vector<float> &mask) {
        // Uses the same above-0.5 rule as detection, so 0.5 and NaN samples become 0.
        std::vector<std::uint8_t> bytes(mask.size());
        for (std::size_t i = 0; i < mask.size(); ++i)
            bytes[i] = mask[i] > 0.5f ? 255 : 0;
        // emplace_back returns the new element, so the fixture keeps ownership while the raw name
        // is returned.
        const GLuint texture = textures_.emplace_back(corvane_test::makeTexture()).get();
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows of an R8 texture are width bytes long, for example 101, so the default 4-byte row
        // alignment would misread them. The default of 4 is restored afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }

    static GLint boundFramebuffer() {
        // Starting at -1 lets a failed query be told apart from framebuffer 0.
        GLint name = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    }

    static inline std::unique_ptr<corvane_test::SharedRenderContext> context_;
    static inline bool ready_ = false;
    std::vector<corvane_test::GlTexture> textures_;
};

// For a 101 × 75 frame, the last rectangle covers x 97 to 100 and y 70 to 74, touching the final
// column and row.
std::vector<float> TestMask(int width, int height) {
    std::vector<float> mask(std::size_t(width) * height, 0.0f);
    auto fill = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                mask[std::size_t(y) * width + x] = 1.0f;
    };
    fill(4, 2, 10, 7);     // first rows: region seen first
    fill(60, 40, 20, 20);
    fill(97, 70, 4, 5);    // reaches the last column and row
    return mask;
}

using CalculateBoundingBoxGL = GLContext;

// For each step, reading the mask back from the texture must give the same boxes, float for float,
// as running FloodFillRegions on the float mask. After the call, framebuffer 0 must be bound.
TEST_F(CalculateBoundingBoxGL, ReadsTheMaskTextureRowForRow) {
    const int width = 101, height = 75;
    const std::vector<float> mask = TestMask(width, height);
    const GLuint texture = maskTexture(width, height, mask);
    for (int step : {2, 4, 8}) {
        const corvane::BoundingBox boxes = corvane::CalculateBoundingBox(texture, width, height, step);
        EXPECT_EQ(boxes.coords, corvane::FloodFillRegions(mask.data(), width, height, step).coords)
            << "step " << step;
        EXPECT_GT(boxes.boxCount(), 0u);
        EXPECT_EQ(boundFramebuffer(), 0);
    }
}

// A framebuffer is bound beforehand, yet the call must leave 0 bound rather than the previous one.
// Scanning names 1 to 63 catches a framebuffer the call created and did not delete.
TEST_F(CalculateBoundingBoxGL, LeavesNoFramebufferBoundNorMade) {
    GLuint previous = 0;
    glGenFramebuffers(1, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
    const GLuint texture = maskTexture(16, 16, std::vector<float>(256, 1.0f));
    EXPECT_EQ(corvane::CalculateBoundingBox(texture, 16, 16, 2).boxCount(), 1u);
    EXPECT_EQ(boundFramebuffer(), 0);
    // A framebuffer name once bound stays a framebuffer until deleted, so a
    // leaked read-back framebuffer would show here.
    for (GLuint name = 1; name < 64; ++name)
        if (name != previous) {
            EXPECT_EQ(glIsFramebuffer(name), GL_FALSE) << name;
        }
    glDeleteFramebuffers(1, &previous);
}

// A zero or negative size must return empty before touching the framebuffer binding, so the one
// bound here stays bound.
TEST_F(CalculateBoundingBoxGL, EmptySizeIssuesNoOpenGLCommand) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLuint texture = maskTexture(4, 4, std::vector<float>(16, 1.0f));
    EXPECT_TRUE(corvane::CalculateBoundingBox(texture, 0, 4, 2).coords.empty());
    EXPECT_TRUE(corvane::CalculateBoundingBox(texture, 4, -1, 2).coords.empty());
    EXPECT_EQ(boundFramebuffer(), GLint(framebuffer)); // untouched
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

// Neither attachment can yield a complete framebuffer, so both calls must return no boxes and
// leave framebuffer 0 bound.
TEST_F(CalculateBoundingBoxGL, IncompleteFramebufferYieldsNothing) {
    // A depth texture cannot be a colour attachment.
    const GLuint depth = textures_.emplace_back(corvane_test::makeTexture()).get();
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 8, 8, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(corvane::CalculateBoundingBox(depth, 8, 8, 2).coords.empty());
    EXPECT_EQ(boundFramebuffer(), 0);
    EXPECT_TRUE(corvane::CalculateBoundingBox(0, 8, 8, 2).coords.empty()); // nothing attached
    EXPECT_EQ(boundFramebuffer(), 0);
    glGetError(); // a driver may also flag the attachment itself; the call must not care
}

// 0xFFFF is not a capability glEnable accepts, so an error is left pending. The call must then
// return nothing and clear that error, and a second call on the all-ones 16 × 16 mask must find
// one box.
TEST_F(CalculateBoundingBoxGL, PendingErrorYieldsNothingAndIsCleared) {
    const GLuint texture = maskTexture(16, 16, std::vector<float>(256, 1.0f));
    glEnable(GLenum(0xFFFF)); // GL_INVALID_ENUM, left pending
    EXPECT_TRUE(corvane::CalculateBoundingBox(texture, 16, 16, 2).coords.empty());
    EXPECT_EQ(boundFramebuffer(), 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(corvane::CalculateBoundingBox(texture, 16, 16, 2).boxCount(), 1u); // and the next call works
}

using LoadFontTextureGL = GLContext;

// The atlas must be a 512 × 512 RGBA texture with only level 0, linear filtering and edge
// clamping. It goes into textures_ so the fixture releases it.
TEST_F(LoadFontTextureGL, MakesTheAtlasTextureFromTheEmbeddedImage) {
    const GLuint texture = corvane::LoadFontTexture();
    ASSERT_NE(texture, 0u);
    textures_.emplace_back(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0, format = 0, mipWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // A width of 0 for level 1 shows that no mipmap level was defined.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &mipWidth);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_TRUE(format == GLint(GL_RGBA) || format == GLint(GL_RGBA8)) << format;
    EXPECT_EQ(mipWidth, 0); // level 0 only
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(minFilter, GLint(GL_LINEAR));
    EXPECT_EQ(magFilter, GLint(GL_LINEAR));
    EXPECT_EQ(wrapS, GLint(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(wrapT, GLint(GL_CLAMP_TO_EDGE));

    // Texel for texel the decoded image, first row first, every alpha 1.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> texels(512 * 512 * 4);
    // Reads all 512 × 512 texels as RGBA bytes, starting with texture row 0.
    glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);

    int w = 0, h = 0, channels = 0;
    stbi_uc *image =
        stbi_load_from_memory(arial_digit_atlas_png, int(arial_digit_atlas_png_len), &w, &h, &channels, 4);
    ASSERT_NE(image, nullptr);
    // Compares the texels byte for byte with the image decoded into four channels, in the
    // decoder's row order.
    const bool same = std::equal(texels.begin(), texels.end(), image);
    stbi_image_free(image);
    EXPECT_TRUE(same);
    bool opaque = true;
    // Offset 3 of each four-byte texel is alpha; every alpha must be 255.
    for (std::size_t i = 3; i < texels.size(); i += 4)
        opaque = opaque && texels[i] == 255;
    EXPECT_TRUE(opaque);
}

} // namespace

// The mask pass against the whole-window key mask it replaces (a test copy of
// the overlay program's former keying, run on the same GPU): identical masks
// without blur; with blur the separable distance stays within 1e-5 of the
// whole window's, and the masks differ only where that distance lies within
// 1e-5 of the cut. Frame widths that are no multiple of four leave part of
// the last texel of four pixels outside the frame.
#include "overlay_test_support.h"

#include "MaskPass.h"
#include "OverlayUniforms.h"
#include "Passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace gl;
using namespace corvane_test;
using overlay_model::Frame;
using overlay_model::Vec4f;

namespace {

constexpr double kBand = 1e-5;
constexpr float kMultiplier16 = 65535.0f / 32768.0f;
const PF_Pixel kKey{255, 40, 200, 90}; // alpha, red, green, blue

enum class Picture { Gradient, Noise, PhotoLike };
enum class Depth { Bits8, Bits16, Float };

// Deterministic noise in [0, 1).
float noise(uint32_t x, uint32_t y, uint32_t salt)
{
    uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFFFu) / float(0x1000000);
}

// The picture's straight colour at (x, y), near the key in places so that
// many distances fall close to any cut.
std::array<float, 3> colourAt(Picture picture, int x, int y, int w, int h)
{
    const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
    const float key[3] = {kKey.red / 255.0f, kKey.green / 255.0f, kKey.blue / 255.0f};
    switch (picture) {
    case Picture::Gradient:
        return {key[0] + 0.5f * fx - 0.2f, key[1] - 0.6f * fy, key[2] + 0.3f * (fx - fy)};
    case Picture::Noise:
        return {noise(x, y, 1), noise(x, y, 2), noise(x, y, 3)};
    case Picture::PhotoLike: {
        // A soft keyed blob and a hard-edged one over a shaded background, with grain.
        const float blob = std::exp(-((fx - 0.35f) * (fx - 0.35f) + (fy - 0.5f) * (fy - 0.5f)) / 0.03f);
        const bool disc = (fx - 0.75f) * (fx - 0.75f) + (fy - 0.3f) * (fy - 0.3f) < 0.02f;
        std::array<float, 3> c{0.2f + 0.5f * fy, 0.3f + 0.2f * fx, 0.6f - 0.3f * fx};
        for (int i = 0; i < 3; ++i) {
            c[size_t(i)] = c[size_t(i)] * (1 - blob) + key[i] * blob + 0.04f * (noise(x, y, 7 + i) - 0.5f);
            if (disc)
                c[size_t(i)] = key[i];
        }
        return c;
    }
    }
    return {};
}

// The input texture's texels (host order a, r, g, b) for a picture at a depth:
// 8-bit codes / 255, 16-bit codes (white 32768) / 65535, or floats as they are.
Frame pictureFrame(Picture picture, Depth depth, int w, int h)
{
    Frame f{w, h, std::vector<Vec4f>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto c = colourAt(picture, x, y, w, h);
            Vec4f texel{1, 0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                const float v = std::clamp(c[size_t(i)], 0.0f, 1.0f);
                switch (depth) {
                case Depth::Bits8: texel[size_t(i) + 1] = std::round(v * 255) / 255.0f; break;
                case Depth::Bits16: texel[size_t(i) + 1] = std::round(v * 32768) / 65535.0f; break;
                case Depth::Float: texel[size_t(i) + 1] = v; break;
                }
            }
            if (depth == Depth::Bits16)
                texel[0] = 32768.0f / 65535.0f;
            f.argb[size_t(y) * w + x] = texel;
        }
    return f;
}

// A texture's level 0 as RGBA floats.
std::vector<Vec4f> readTexture(GLuint texture, int w, int h)
{
    std::vector<Vec4f> texels(size_t(w) * h);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.front().data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// Draws program over the frame into a new float texture, source on unit 0.
std::vector<Vec4f> drawToFloat(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& rd, GLuint program, const char* sampler,
                               GLuint source, int w, int h)
{
    GlTexture target = floatTexture(w, h, nullptr);
    AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, target.get());
    glViewport(0, 0, w, h);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "ModelviewProjection"), 1, GL_FALSE,
                       corvane::FrameProjection(w, h).data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glUniform1i(glGetUniformLocation(program, sampler), 0);
    glBindVertexArray(rd.quadVertexArray);
    corvane::RenderQuad(rd.quadVertexBuffer);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return readTexture(target.get(), w, h);
}

GLuint bruteForceProgram()
{
    static const GLuint program = [] {
        const std::string fragment = readTextFile(CORVANE_TEST_SHADER_DIR "/brute_force_key.glsl");
        const std::string vertex = vertexSource();
        return AESDK_OpenGL::AESDK_OpenGL_InitShaderFromBinary(vertex.data(), uint32_t(vertex.size()),
                                                               fragment.data(), uint32_t(fragment.size()));
    }();
    return program;
}

struct Keyed {
    std::vector<float> mask, distance;
};

// The whole-window mask and distance, per pixel.
Keyed bruteForce(GLuint input, int w, int h, float threshold, float blur, float multiplier)
{
    auto& rd = overlayRenderData();
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(w), uint16_t(h));
    const GLuint p = bruteForceProgram();
    glUseProgram(p);
    glUniform4f(glGetUniformLocation(p, "keyColor"), kKey.red / 255.0f, kKey.green / 255.0f, kKey.blue / 255.0f, 1);
    glUniform1f(glGetUniformLocation(p, "threshold"), threshold);
    glUniform1f(glGetUniformLocation(p, "blurStrength"), blur);
    glUniform1f(glGetUniformLocation(p, "multiplier16bit"), multiplier);
    Keyed k;
    for (const Vec4f& t : drawToFloat(rd, p, "videoTexture", input, w, h)) {
        k.mask.push_back(t[0]);
        k.distance.push_back(t[1]);
    }
    return k;
}

// The blur's own distance per pixel, before the cut: the mask output of the
// cut program swapped for a distance output.
GLuint separableDistanceProgram()
{
    static const GLuint program = [] {
        const std::string fragment = readTextFile(CORVANE_SHADER_DIR "/keying/common.glsl") +
                                     readTextFile(CORVANE_SHADER_DIR "/keying/distance_blurred.glsl") +
                                     readTextFile(CORVANE_TEST_SHADER_DIR "/key_distance_out.glsl");
        const std::string vertex = vertexSource();
        return AESDK_OpenGL::AESDK_OpenGL_InitShaderFromBinary(vertex.data(), uint32_t(vertex.size()),
                                                               fragment.data(), uint32_t(fragment.size()));
    }();
    return program;
}

// The mask pass's mask and, with blur, its separable distance.
Keyed maskPass(GLuint input, int w, int h, float threshold, float blur, float multiplier)
{
    auto& rd = overlayRenderData();
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(w), uint16_t(h));
    corvane::MaskPass(rd, w, h, input, kKey, threshold, blur, multiplier);
    Keyed k;
    for (const Vec4f& t : readTexture(rd.keyMaskTexture, w, h))
        k.mask.push_back(t[0]);
    if (blur > 0) {
        for (const Vec4f& t : drawToFloat(rd, separableDistanceProgram(), "keyColumnsTexture", rd.keyColumnsTexture, w, h))
            k.distance.push_back(t[0]);
    }
    return k;
}

struct MaskCase {
    const char* name;
    Picture picture;
    Depth depth;
    float blur;
    float threshold; // below 0: twice the median distance in percent, a cut amid the picture
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

// Makes the shared render context current before anything is made.
class MaskPassTest : public testing::Test {
protected:
    void SetUp() override { overlayRenderData(); }
};

class MaskPassTable : public MaskPassTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskPassTable, AgreesWithTheWholeWindow)
{
    const MaskCase c = GetParam();
    const int w = 41, h = 29;
    const Frame frame = pictureFrame(c.picture, c.depth, w, h);
    GlTexture input = floatTexture(w, h, frame.argb.front().data());
    const float multiplier = c.depth == Depth::Bits16 ? kMultiplier16 : 1.0f;

    float threshold = c.threshold;
    if (threshold < 0) {
        std::vector<float> d = bruteForce(input.get(), w, h, 50, c.blur, multiplier).distance;
        std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
        threshold = 200.0f * d[d.size() / 2];
    }
    const Keyed whole = bruteForce(input.get(), w, h, threshold, c.blur, multiplier);
    const Keyed pass = maskPass(input.get(), w, h, threshold, c.blur, multiplier);
    const double cut = threshold / 200.0;

    int keyed = 0, nearCut = 0;
    for (size_t i = 0; i < whole.mask.size(); ++i) {
        keyed += pass.mask[i] == 1.0f;
        const bool onTheCut = std::abs(whole.distance[i] - cut) <= kBand;
        nearCut += onTheCut;
        ASSERT_TRUE(pass.mask[i] == 0.0f || pass.mask[i] == 1.0f) << "pixel " << i;
        if (c.blur == 0 || !onTheCut) {
            ASSERT_EQ(pass.mask[i], whole.mask[i])
                << "pixel " << i % w << "," << i / w << " whole-window distance " << whole.distance[i] << " cut " << cut;
        }
        if (c.blur > 0) {
            ASSERT_NEAR(pass.distance[i], whole.distance[i], kBand) << "pixel " << i % w << "," << i / w;
        }
    }
    // The cut runs through the picture: both sides are well populated.
    EXPECT_GT(keyed, w * h / 10);
    EXPECT_LT(keyed, w * h * 9 / 10);
    EXPECT_LT(nearCut, w * h / 20);
}

// Windows from one pixel to wider than the frame (its edges repeat), at the
// three depths, with cuts amid the picture and at Threshold 0 and 100.
INSTANTIATE_TEST_SUITE_P(
    PicturesAndBlurs, MaskPassTable,
    testing::Values(MaskCase{"GradientBits8NoBlur", Picture::Gradient, Depth::Bits8, 0, -1},
                    MaskCase{"NoiseBits16NoBlur", Picture::Noise, Depth::Bits16, 0, -1},
                    MaskCase{"PhotoFloatNoBlurThreshold100", Picture::PhotoLike, Depth::Float, 0, 100},
                    MaskCase{"GradientFloatBlur0_3", Picture::Gradient, Depth::Float, 0.3f, -1},
                    MaskCase{"NoiseBits8Blur1", Picture::Noise, Depth::Bits8, 1, -1},
                    MaskCase{"PhotoBits16Blur2_5", Picture::PhotoLike, Depth::Bits16, 2.5f, -1},
                    MaskCase{"PhotoBits8Blur5", Picture::PhotoLike, Depth::Bits8, 5, -1},
                    MaskCase{"NoiseFloatBlur5", Picture::Noise, Depth::Float, 5, -1},
                    MaskCase{"GradientBits16Blur20", Picture::Gradient, Depth::Bits16, 20, -1},
                    MaskCase{"PhotoFloatBlur20", Picture::PhotoLike, Depth::Float, 20, -1}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// Threshold 0 keys exact matches only: a disc of the key colour stays keyed
// without blur (the same pixels as the whole window), and with blur where its
// window is the key colour; pixels whose whole-window distance is within 1e-5
// of 0 may go either way.
TEST_F(MaskPassTest, ThresholdZeroKeysExactMatchesOnly)
{
    const int w = 41, h = 29;
    const Frame frame = pictureFrame(Picture::PhotoLike, Depth::Float, w, h);
    GlTexture input = floatTexture(w, h, frame.argb.front().data());
    for (float blur : {0.0f, 1.0f}) {
        const Keyed whole = bruteForce(input.get(), w, h, 0, blur, 1);
        const Keyed pass = maskPass(input.get(), w, h, 0, blur, 1);
        for (size_t i = 0; i < pass.mask.size(); ++i) {
            if (blur == 0 || whole.distance[i] > kBand) {
                ASSERT_EQ(pass.mask[i], whole.mask[i]) << "blur " << blur << " pixel " << i % w << "," << i / w;
            }
        }
        EXPECT_GT(std::count(pass.mask.begin(), pass.mask.end(), 1.0f), 20) << "blur " << blur;
    }
}

// The 1-D weights: the Gaussian of standard deviation Blur Strength over the
// reach, normalised over both sides.
TEST(BlurWeights, AreTheNormalisedGaussian)
{
    EXPECT_TRUE(corvane::BlurWeights(0).empty());
    EXPECT_TRUE(corvane::BlurWeights(-1).empty());
    EXPECT_EQ(corvane::BlurReach(0.3f), 1);
    EXPECT_EQ(corvane::BlurReach(5), 5);
    EXPECT_EQ(corvane::BlurReach(5.01f), 6);
    EXPECT_EQ(corvane::BlurReach(20), 20);
    for (float sigma : {0.3f, 2.5f, 20.0f}) {
        const std::vector<float> w = corvane::BlurWeights(sigma);
        ASSERT_EQ(w.size(), size_t(std::ceil(sigma)) + 1);
        double sum = w[0];
        for (size_t i = 1; i < w.size(); ++i) {
            sum += 2.0 * w[i];
            EXPECT_NEAR(w[i] / w[0], std::exp(-double(i * i) / (2.0 * sigma * sigma)), 1e-6) << sigma << " " << i;
        }
        EXPECT_NEAR(sum, 1.0, 1e-6) << sigma;
    }
}

} // namespace

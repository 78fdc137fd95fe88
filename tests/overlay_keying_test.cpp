// Keying, base colour by mode and compositing of the overlay program.
#include "overlay_test_support.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

using namespace overlay_model;
using namespace corvane_test;

namespace {

// Columns alternate in bands between two reds that differ in green, with a
// small per-pixel ripple, so blurred distances vary across the frame.
Frame bandedFrame(int w, int h, float greenA, float greenB)
{
    // Every pixel is rewritten in the loop below, so the solid colour here only sizes the frame.
    Frame f = solidFrame(w, h, {1, 1, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Bands are three columns wide and swap every five rows; for example x 4, y 0 gives (1
            // + 0) % 2 = 1, so that pixel takes greenB.
            float g = ((x / 3 + y / 5) % 2 == 0) ? greenA : greenB;
            // Components go in A, R, G, B order: opaque, full red, the band's green plus a ripple
            // of 0 to 0.04 in steps of 0.01, and blue of 0, 0.02 or 0.04 by row.
            f.argb[size_t(y) * w + x] = {1, 1, g + 0.01f * float((x * 7 + y * 3) % 5), 0.02f * float(y % 3)};
        }
    return f;
}

// Keys pure red with Show Mask on, so the tests read the key mask from each pixel's first channel;
// every other layer keeps its default.
Uniforms maskOnly(float threshold, float blur)
{
    Uniforms u;
    u.keyColor = {1, 0, 0, 1};
    u.threshold = threshold;
    u.blurStrength = blur;
    u.showMask = 1;
    return u;
}

struct KeyCase {
    float blur;
    float threshold;
};

// Gives gtest a readable description of the case in failure messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "blur " << c.blur << ", threshold " << c.threshold; }

class KeyMaskTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMaskTable, MatchesModelAwayFromTheCut)
{
    const KeyCase c = GetParam();
    Frame f = bandedFrame(24, 20, 0.4f, 0.6f);
    Uniforms u = maskOnly(c.threshold, c.blur);
    // No boxes and no atlas, so only the mask is drawn.
    Image gpu = shippedOverlay().render(f, u, {}, std::nullopt);
    Scene scene = makeScene(f, u, {}, std::nullopt);
    int keyed = 0, compared = 0;
    // Pixels whose key distance lies within 1e-4 of threshold / 200 are skipped, and the rest must
    // match the model to 1e-6; at threshold 100 the cut is at distance 0.5.
    Mismatch m = compareWithModel(gpu, scene, 1e-6, [&](int x, int y) {
        double d = keyDistance(f, x, y, u);
        if (std::abs(d - c.threshold / 200.0) < 1e-4)
            return false; // float rounding may decide either way at the cut
        ++compared;
        keyed += keyMask(d, c.threshold) > 0;
        return true;
    });
    EXPECT_EQ(m.count, 0) << m.first;
    // More than 432 of the 480 pixels must be compared, so skipping pixels at the cut cannot hide
    // a wholesale mismatch.
    EXPECT_GT(compared, 24 * 20 * 9 / 10);
    // Only the sharp case at threshold 100 must key some pixels; it confirms the keyed branch was
    // actually compared.
    if (c.threshold == 100 && c.blur == 0) {
        EXPECT_GT(keyed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BlurAndThreshold, KeyMaskTable,
                         testing::Values(KeyCase{0, 50}, KeyCase{0, 100}, KeyCase{0.3f, 50}, KeyCase{0.3f, 100},
                                         KeyCase{2, 50}, KeyCase{2, 100}, KeyCase{2, 85}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Both parameters go into the name through NumberName, so each
                             // instance gets a distinct name.
                             return "Blur" + NumberName(info.param.blur) + "_Threshold" + NumberName(info.param.threshold);
                         });

TEST(KeyMask, RedKeyAtThreshold100TakesDistancePoint4NotPoint6)
{
    // Pixel 0 is 0.4 away from the red key in green and pixel 1 is 0.6 away, one on each side of
    // the 0.5 cut for threshold 100.
    Frame f = solidFrame(2, 1, {1, 1, 0.4f, 0});
    f.argb[1] = {1, 1, 0.6f, 0};
    Image gpu = shippedOverlay().render(f, maskOnly(100, 0), {}, std::nullopt);
    EXPECT_EQ(gpu[0][0], 1.0f);
    EXPECT_EQ(gpu[1][0], 0.0f);
    // Both pixels stay opaque whether or not they are keyed.
    EXPECT_EQ(gpu[0][3], 1.0f);
    EXPECT_EQ(gpu[1][3], 1.0f);
}

TEST(KeyMask, BlurZeroIgnoresNeighbours)
{
    // A keyed pixel surrounded by far-away colours stays keyed.
    Frame f = solidFrame(3, 3, {1, 0, 0, 1});
    // Index 4 is the centre of the 3 x 3 frame; it alone equals the key.
    f.argb[4] = {1, 1, 0, 0};
    Image gpu = shippedOverlay().render(f, maskOnly(10, 0), {}, std::nullopt);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(gpu[i][0], i == 4 ? 1.0f : 0.0f) << i;
}

TEST(KeyMask, SixteenBitWhiteIsKeyedByWhite)
{
    // This is 16-bit white as stored; multiplying by 65535 / 32768 brings it back to exactly 1, so
    // it must match a white key even at threshold 1.
    const float white16 = 32768.0f / 65535.0f;
    Frame f = solidFrame(4, 4, {white16, white16, white16, white16});
    Uniforms u = maskOnly(1, 0);
    u.keyColor = {1, 1, 1, 1};
    u.multiplier16bit = 65535.0f / 32768.0f;
    Image gpu = shippedOverlay().render(f, u, {}, std::nullopt);
    for (const auto& p : gpu)
        EXPECT_EQ(p[0], 1.0f);
}

TEST(KeyMask, AlphasPlayNoPart)
{
    // Same colour at alpha 0 and alpha 1, and the key's alpha is 0: both pixels must be keyed, so
    // alpha enters neither the distance nor the mask.
    Frame f = solidFrame(2, 1, {0, 1, 0.3f, 0});
    f.argb[1] = {1, 1, 0.3f, 0};
    Uniforms u = maskOnly(100, 0);
    u.keyColor = {1, 0, 0, 0};
    Image gpu = shippedOverlay().render(f, u, {}, std::nullopt);
    EXPECT_EQ(gpu[0][0], 1.0f);
    EXPECT_EQ(gpu[1][0], 1.0f);
}

TEST(KeyMask, ThresholdZeroKeysExactMatchesOnly)
{
    // Pixel 0 equals the key, pixel 1 is off by 0.001 in green, and pixel 2 is far away.
    Frame f = solidFrame(3, 1, {1, 1, 0, 0});
    f.argb[1] = {1, 1, 0.001f, 0};
    f.argb[2] = {1, 0, 1, 0};
    for (float blur : {0.0f, 1.0f}) {
        Uniforms u = maskOnly(0, blur);
        Image gpu = shippedOverlay().render(f, u, {}, std::nullopt);
        for (int i = 0; i < 3; ++i) {
            // At threshold 0 the mask must be strictly 0 or 1, with or without blur, and it must
            // equal the model's mask.
            EXPECT_TRUE(gpu[i][0] == 0.0f || gpu[i][0] == 1.0f) << i;
            EXPECT_EQ(gpu[i][0], keyMask(keyDistance(f, i, 0, u), 0)) << "blur " << blur << " pixel " << i;
        }
        // Without blur the 0.001 neighbour has to fall outside the key; with blur, only the model
        // decides.
        if (blur == 0) {
            EXPECT_EQ(gpu[0][0], 1.0f);
            EXPECT_EQ(gpu[1][0], 0.0f);
        }
    }
}

TEST(BaseColour, TransparentAndHalfTransparentInput)
{
    // With default uniforms the expectations are the input colour times its alpha, drawn opaque:
    // alpha 0 gives opaque black, and half-transparent white gives opaque 0.5 grey.
    Frame f = solidFrame(2, 1, {0, 0.7f, 0.2f, 0.9f});
    f.argb[1] = {0.5f, 1, 1, 1};
    Uniforms u;
    Image gpu = shippedOverlay().render(f, u, {}, std::nullopt);
    EXPECT_EQ(gpu[0], (Vec4f{0, 0, 0, 1}));
    EXPECT_EQ(gpu[1], (Vec4f{0.5f, 0.5f, 0.5f, 1}));
}

struct ModeCase {
    int alphaLayer;
    int showMask;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "alpha layer " << c.alphaLayer << ", show mask " << c.showMask; }

class ModeTable : public testing::TestWithParam<ModeCase> {};

// A fill, a half-transparent border and a marker over a half-keyed picture.
TEST_P(ModeTable, MatchesModel)
{
    const int w = 40, h = 30;
    Frame f = bandedFrame(w, h, 0.1f, 0.7f);
    for (int x = 0; x < w; ++x)
        f.argb[x][0] = 0.25f; // a partly transparent top row
    Uniforms u = maskOnly(60, 0);
    u.alphaLayerMode = GetParam().alphaLayer;
    u.showMask = GetParam().showMask;
    u.boxEnabled = 1;
    u.fillOpacity = 0.5f;
    u.fillColor = {0.2f, 0.4f, 0.9f, 0.5f};
    u.borderColor = {1, 0.5f, 0, 0.5f};
    u.markerEnabled = 1;
    u.markerColor = {0, 1, 0, 0.8f};
    // The boxes overlap each other and the banded key, so fill, border, marker and mask all mix in
    // some pixels.
    Boxes boxes{pixelBox(4, 4, 24, 20, w, h), pixelBox(16, 10, 36, 26, w, h)};
    Mismatch m = renderAndCompare(f, u, boxes, std::nullopt, 2e-5);
    EXPECT_EQ(m.count, 0) << m.first;
}

INSTANTIATE_TEST_SUITE_P(AlphaLayerAndShowMask, ModeTable,
                         testing::Values(ModeCase{0, 0}, ModeCase{0, 1}, ModeCase{1, 0}, ModeCase{1, 1}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.alphaLayer ? "AlphaLayerOn" : "AlphaLayerOff") +
                                    (info.param.showMask ? "_ShowMaskOn" : "_ShowMaskOff");
                         });

TEST(BaseColour, AlphaLayerIgnoresShowMaskAndIsEmptyWithoutGraphics)
{
    const int w = 20, h = 12;
    Frame f = bandedFrame(w, h, 0.0f, 0.9f);
    // maskOnly turns Show Mask on, so the first render has it on and the second has it off.
    Uniforms u = maskOnly(50, 0);
    u.alphaLayerMode = 1;
    u.boxEnabled = 1;
    Boxes boxes{pixelBox(2, 2, 10, 10, w, h)};
    Image withMask = shippedOverlay().render(f, u, boxes, std::nullopt);
    u.showMask = 0;
    Image without = shippedOverlay().render(f, u, boxes, std::nullopt);
    EXPECT_EQ(withMask, without);
    // (15, 6) lies outside the only box, which covers pixels 2 to 10, so nothing is drawn there on
    // the alpha layer.
    EXPECT_EQ(pixel(without, w, 15, 6), (Vec4f{0, 0, 0, 0}));
    EXPECT_EQ(pixel(without, w, 2, 2), (Vec4f{1, 0, 0, 1})); // border corner, border colour opaque red
}

TEST(Compositing, BorderOverFill)
{
    const int w = 16, h = 16;
    Frame f = solidFrame(w, h, {1, 0, 0, 0});
    Uniforms u;
    u.alphaLayerMode = 1;
    u.boxEnabled = 1;
    u.fillOpacity = 1;
    u.fillColor = {0, 0, 1, 0.5f};
    u.borderColor = {1, 0, 0, 0.5f};
    Boxes boxes{pixelBox(2, 2, 14, 14, w, h)};
    Image gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    // 0.5 + 0.5 × (1 − 0.5) = 0.75; column 2 is the box's left edge, where the border lies over
    // the fill.
    EXPECT_NEAR(pixel(gpu, w, 2, 8)[3], 0.75f, 1e-6); // border 0.5 over fill 0.5
    EXPECT_NEAR(pixel(gpu, w, 8, 8)[3], 0.5f, 1e-6);  // fill alone
    u.borderColor = {1, 0, 0, 1};
    gpu = shippedOverlay().render(f, u, boxes, std::nullopt);
    EXPECT_EQ(pixel(gpu, w, 2, 8), (Vec4f{1, 0, 0, 1})); // an opaque border hides the fill
}

TEST(Compositing, NoBoxesLeavesTheBase)
{
    Frame f = bandedFrame(12, 8, 0.2f, 0.5f);
    Uniforms u;
    // The chained assignment turns on every layer, yet with no boxes the output must still match
    // the model's base alone.
    u.boxEnabled = u.markerEnabled = u.textEnabled = u.linesEnabled = 1;
    u.fillOpacity = 1;
    Mismatch m = renderAndCompare(f, u, {}, std::nullopt, 1e-6);
    EXPECT_EQ(m.count, 0) << m.first;
}

} // namespace

// The overlay pass's uniforms as the effect sets them: every parameter given
// a distinct value, taken through the effect's own code (parameter records,
// TakeRenderValues, the pass's arguments, RenderGL with the general program)
// and read back from the program; then the same values in the frame's own
// programs, where they are still uniforms.
#include "OverlayUniforms.h"
#include "Passes.h"
#include "RenderValues.h"
#include "overlay_pass_support.h"
#include "overlay_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace gl;
using namespace corvane_test;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr float kMultiplier16 = 65535.0f / 32768.0f;

// The ten checkboxes; which of them are on is the test's parameter.
const int kFlags[] = {PARAM_SHOW_MASK,     PARAM_ALPHA_LAYER,    PARAM_BOX_ENABLED,   PARAM_GAPS_ENABLED,
                      PARAM_TEXT_ENABLED,  PARAM_MARKERS_ENABLED, PARAM_LINES_ENABLED, PARAM_DASHES_ENABLED,
                      PARAM_ARROWS_ENABLED, PARAM_ARROWS_FILLED};

struct FlagPattern {
    int bit; // flag i is on when bit `bit` of i + 1 is set: every two flags differ in some pattern
};

void PrintTo(const FlagPattern& p, std::ostream* os) { *os << "bit " << p.bit; }

bool flagOfPattern(FlagPattern p, int i) { return ((i + 1) >> p.bit) & 1; }

PF_Pixel colour(A_u_char a, A_u_char r, A_u_char g, A_u_char b) { return PF_Pixel{a, r, g, b}; }

struct Expected {
    std::vector<float> floats; // for float and vec uniforms
    int integer = 0;           // for int and sampler uniforms
    bool isInt = false;
};

// Parameter records, their expected uniforms and the readers, with the
// checkboxes on as flagOn says (by their index in kFlags).
class Mapping : public testing::Test {
protected:
    std::function<bool(int)> flagOn;

    void makeParams()
    {
        std::memset(params, 0, sizeof params);
        auto setColour = [&](int i, PF_Pixel c) { params[i].u.cd.value = c; };
        auto setSlider = [&](int i, double v) { params[i].u.fs_d.value = v; };
        setColour(PARAM_KEY_COLOR, colour(201, 11, 12, 13));
        setColour(PARAM_BORDER_COLOR, colour(202, 21, 22, 23));
        setColour(PARAM_FILL_COLOR, colour(203, 31, 32, 33));
        setColour(PARAM_TEXT_COLOR, colour(204, 41, 42, 43));
        setColour(PARAM_MARKER_COLOR, colour(205, 51, 52, 53));
        setColour(PARAM_LINE_COLOR, colour(77, 61, 62, 63)); // its alpha must not show
        setSlider(PARAM_THRESHOLD, 37.5);
        setSlider(PARAM_BLUR_STRENGTH, 2.25);
        setSlider(PARAM_BORDER_THICKNESS, 3.5);
        setSlider(PARAM_FILL_OPACITY, 0.65);
        setSlider(PARAM_GAP_SIZE, 0.45);
        setSlider(PARAM_FONT_SCALE, 6.5);
        setSlider(PARAM_TEXT_VERTICAL_OFFSET, -0.045);
        setSlider(PARAM_MARKER_SIZE, 7.25);
        setSlider(PARAM_MARKER_LINE_THICKNESS, 1.75);
        setSlider(PARAM_LINE_OPACITY, 0.55);
        setSlider(PARAM_LINE_THICKNESS, 2.75);
        setSlider(PARAM_CURVATURE, -0.35);
        setSlider(PARAM_DASH_LENGTH, 12.5);
        setSlider(PARAM_DASH_GAP_LENGTH, 8.5);
        setSlider(PARAM_ARROW_SIZE, 17.5);
        setSlider(PARAM_ARROW_ANGLE, 0.85);
        setSlider(PARAM_ARROW_POSITION, 0.3);
        params[PARAM_MARKER_TYPE].u.pd.value = 3;      // Cross
        params[PARAM_CONNECTION_TYPE].u.pd.value = 2;  // Star
        params[PARAM_DETECTION_QUALITY].u.pd.value = 4;
        for (int i = 0; i < int(sizeof kFlags / sizeof kFlags[0]); ++i)
            params[kFlags[i]].u.bd.value = flagOn(i) ? 1 : 0;
        // More boxes than the block holds.
        for (int k = 0; k < 600; ++k)
            boxes.addBox(0.001f * k, 0.3f, 0.001f * k + 0.1f, 0.5f);
    }

    // Every uniform of the table with the value the program must hold.
    std::map<std::string, Expected> expected() const
    {
        auto rgba = [](float r, float g, float b, float a) { return Expected{{r / 255, g / 255, b / 255, a}}; };
        auto f = [](float v) { return Expected{{v}}; };
        auto i = [](int v) { return Expected{{}, v, true}; };
        auto flag = [&](int index) {
            for (int k = 0; k < int(sizeof kFlags / sizeof kFlags[0]); ++k)
                if (kFlags[k] == index)
                    return Expected{{}, flagOn(k) ? 1 : 0, true};
            return Expected{};
        };
        const float sx = 2.0f / kWidth, sy = 2.0f / kHeight;
        return {
            {"ModelviewProjection", Expected{{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1}}},
            // Key Color, Threshold and Blur Strength go to the mask pass's
            // keying programs (mask_pass_test reads them back there); the
            // overlay program shows the key mask that pass drew.
            {"showMask", flag(PARAM_SHOW_MASK)},
            {"multiplier16bit", f(kMultiplier16)},
            {"alphaLayerMode", flag(PARAM_ALPHA_LAYER)},
            {"BOX_BORDER_COLOR", rgba(21, 22, 23, 202 / 255.0f)},
            {"BOX_BORDER_THICKNESS", f(3.5f)},
            {"BOX_FILL_COLOR", rgba(31, 32, 33, 203 / 255.0f)},
            {"BOX_FILL_OPACITY", f(0.65f)},
            {"BOX_ENABLED", flag(PARAM_BOX_ENABLED)},
            {"BOX_ENABLE_GAP", flag(PARAM_GAPS_ENABLED)},
            {"BOX_GAP_SIZE", f(0.45f)},
            {"TEXT_COLOR", rgba(41, 42, 43, 204 / 255.0f)},
            {"TEXT_SCALE", f(6.5f)},
            {"TEXT_VERTICAL_OFFSET", f(-0.045f)},
            {"TEXT_ENABLED", flag(PARAM_TEXT_ENABLED)},
            {"MARKER_TYPE", i(2)},
            {"MARKER_ENABLED", flag(PARAM_MARKERS_ENABLED)},
            {"MARKER_COLOR", rgba(51, 52, 53, 205 / 255.0f)},
            {"MARKER_SIZE", f(7.25f)},
            {"MARKER_LINE_THICKNESS", f(1.75f)},
            {"CONNECTION_LINE_COLOR", rgba(61, 62, 63, 0.55f)},
            {"CONNECTION_LINE_ENABLED", flag(PARAM_LINES_ENABLED)},
            {"CONNECTION_TYPE", i(1)},
            {"CONNECTION_LINE_THICKNESS", f(2.75f)},
            {"CONNECTION_BEZIER_CURVATURE", f(-0.35f)},
            {"CONNECTION_ENABLE_DASH", flag(PARAM_DASHES_ENABLED)},
            {"CONNECTION_LINE_DASH_LENGTH", f(12.5f)},
            {"CONNECTION_LINE_GAP_LENGTH", f(8.5f)},
            {"ARROW_ENABLED", flag(PARAM_ARROWS_ENABLED)},
            {"ARROW_SIZE", f(17.5f)},
            {"ARROW_ANGLE", f(0.85f)},
            {"ARROW_POSITION", f(0.3f)},
            {"ARROW_FILLED", flag(PARAM_ARROWS_FILLED)},
            {"maskTexture", i(1)},
            {"fontTexture", i(2)},
            {"videoTexture", i(0)},
            {"bboxCount", i(512)},
        };
    }

    // Compares the program's value of each expected uniform it has; returns their names.
    std::set<std::string> checkProgram(GLuint program, bool everyUniform)
    {
        std::set<std::string> checked;
        for (const auto& [name, want] : expected()) {
            const GLint at = glGetUniformLocation(program, name.c_str());
            if (at < 0) {
                EXPECT_FALSE(everyUniform) << name << " is not a uniform of the general program";
                continue;
            }
            checked.insert(name);
            if (want.isInt) {
                GLint got = -1;
                glGetUniformiv(program, at, &got);
                EXPECT_EQ(got, want.integer) << name;
            } else {
                float got[16] = {};
                glGetUniformfv(program, at, got);
                for (size_t k = 0; k < want.floats.size(); ++k)
                    EXPECT_EQ(got[k], want.floats[k]) << name << " component " << k;
            }
        }
        return checked;
    }

    PF_ParamDef params[PARAM_COUNT];
    corvane::BoundingBox boxes;
};

class UniformMapping : public Mapping, public testing::WithParamInterface<FlagPattern> {
protected:
    void SetUp() override
    {
        flagOn = [this](int i) { return flagOfPattern(GetParam(), i); };
        makeParams();
    }
};

TEST_P(UniformMapping, GeneralProgramHoldsEveryParameterAsTheTableSays)
{
    const corvane::RenderValues v = corvane::TakeRenderValues(params);
    auto& rd = passRenderData(kWidth, kHeight);
    const GlTexture picture = scenePicture(kWidth, kHeight);
    const corvane::RenderDataPtr shared(corvane::RenderDataPtr(), &rd);
    corvane::ClearTarget(rd, rd.outputTexture, kWidth, kHeight);
    // The overlay pass's own arguments: the user's Show Mask and Alpha Layer.
    corvane::RenderGLWithValues(shared, kWidth, kHeight, picture.get(), v, v.showMask, v.alphaLayer, kMultiplier16,
                                boxes);
    EXPECT_EQ(checkProgram(rd.overlayProgram, true).size(), expected().size());

    // The first 512 boxes, and nothing past them, went into the block.
    std::vector<float> block(2048 + 4, -1.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, 8192, block.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 2048, boxes.coords.begin()));
}

// Every layer on over the picture, so that every value is used somewhere.
TEST_F(Mapping, FramesProgramsHoldTheSameValues)
{
    flagOn = [](int i) { return kFlags[i] != PARAM_ALPHA_LAYER && kFlags[i] != PARAM_SHOW_MASK; };
    makeParams();
    const corvane::RenderValues v = corvane::TakeRenderValues(params);
    auto& rd = passRenderData(kWidth, kHeight);
    for (auto& variant : rd.overlayVariantPrograms)
        glDeleteProgram(variant.second);
    rd.overlayVariantPrograms.clear();
    const GlTexture picture = scenePicture(kWidth, kHeight);
    const corvane::RenderDataPtr shared(corvane::RenderDataPtr(), &rd);
    corvane::ClearTarget(rd, rd.outputTexture, kWidth, kHeight);
    corvane::DrawOverlay(shared, kWidth, kHeight, picture.get(), v, v.showMask, v.alphaLayer, kMultiplier16, boxes);
    ASSERT_FALSE(rd.overlayVariantPrograms.empty());
    std::set<std::string> checked;
    for (const auto& variant : rd.overlayVariantPrograms)
        checked.merge(checkProgram(variant.second, false));
    // Every value that stays a uniform reaches some program of the frame.
    for (const auto& [name, want] : expected())
        if (!want.isInt || name == "bboxCount" || name == "videoTexture") {
            EXPECT_TRUE(checked.count(name)) << name << " is set in none of the frame's programs";
        }
}

INSTANTIATE_TEST_SUITE_P(FlagPatterns, UniformMapping,
                         testing::Values(FlagPattern{0}, FlagPattern{1}, FlagPattern{2}, FlagPattern{3}),
                         [](const testing::TestParamInfo<FlagPattern>& info) {
                             return "FlagsByBit" + std::to_string(info.param.bit);
                         });

} // namespace

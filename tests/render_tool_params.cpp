// --param NAME=VALUE against the effect's own parameter definitions, and the
// host session's one-line failure reports.
#include "Corvane.h"
#include "ParamNames.h"
#include "ParamValues.h"
#include "Session.h"

#include "PluginFixture.h"

#include <cstring>

using corvane_render::ParamSetting;

namespace {

// Announces the plug-in and runs its parameter setup through the test host, in that order. It then
// copies the resulting definitions, which ParseSetting checks names, kinds and ranges against.
class RenderToolParams : public PluginTest {
protected:
    void SetUp() override {
        ASSERT_EQ(host.Announce(), PF_Err_NONE);
        corvane_test::RenderCall call(host);
        ASSERT_EQ(host.ParamsSetup(call), PF_Err_NONE);
        defs = host.params();
    }
    std::vector<corvane_test::ParamDefinition> defs;
};

// The names table is indexed by the PARAM_ constants. ParamIndexByName is case-sensitive, even
// though ParseSetting below accepts THRESHOLD.
TEST(RenderToolNames, OneLowerCaseNamePerIndex) {
    const auto &names = corvane_render::ParamNames();
    ASSERT_EQ(names.size(), size_t(PARAM_COUNT));
    EXPECT_STREQ(names[PARAM_KEY_COLOR].name, "key_color");
    EXPECT_STREQ(names[PARAM_MARKER_LINE_THICKNESS].name, "marker_line_thickness");
    EXPECT_STREQ(names[PARAM_LINE_GROUP_END].name, "line_group_end");
    EXPECT_EQ(corvane_render::ParamIndexByName("arrows_filled"), PARAM_ARROWS_FILLED);
    EXPECT_EQ(corvane_render::ParamIndexByName("Arrows_Filled"), -1);
}

class RenderToolHostSession : public PluginTest {};

// Holds the expected result of parsing text. Only the field matching the setting's kind is
// compared; the others stay zero.
struct Good {
    const char *text;
    int index;
    double number;
    bool on;
    A_long choice;
    PF_Pixel color;
};

TEST_F(RenderToolParams, AcceptsEachKind) {
    // #RRGGBB gives alpha 255, and #RRGGBBAA puts the last pair in alpha. PF_Pixel stores alpha
    // first, hence {0x44, 0x11, 0x22, 0x33}. Popup values match names without regard to case or
    // take a 1-based number, so MST is 4 and 3 stays 3. Range ends such as 0, 100 and 0.1 are
    // accepted.
    const Good cases[] = {
        {"key_color=#00ff00", PARAM_KEY_COLOR, 0, false, 0, {255, 0, 255, 0}},
        {"border_color=#A1b2C3", PARAM_BORDER_COLOR, 0, false, 0, {255, 0xA1, 0xB2, 0xC3}},
        {"text_color=#11223344", PARAM_TEXT_COLOR, 0, false, 0, {0x44, 0x11, 0x22, 0x33}},
        {"threshold=20", PARAM_THRESHOLD, 20, false, 0, {}},
        {"threshold=0", PARAM_THRESHOLD, 0, false, 0, {}},
        {"threshold=100", PARAM_THRESHOLD, 100, false, 0, {}},
        {"THRESHOLD=1e1", PARAM_THRESHOLD, 10, false, 0, {}},
        {"marker_size=0.1", PARAM_MARKER_SIZE, 0.1, false, 0, {}}, // the float limit 0.1
        {"text_vertical_offset=-0.1", PARAM_TEXT_VERTICAL_OFFSET, -0.1, false, 0, {}},
        {"show_mask=on", PARAM_SHOW_MASK, 0, true, 0, {}},
        {"show_mask=TRUE", PARAM_SHOW_MASK, 0, true, 0, {}},
        {"show_mask=1", PARAM_SHOW_MASK, 0, true, 0, {}},
        {"box_enabled=off", PARAM_BOX_ENABLED, 0, false, 0, {}},
        {"box_enabled=false", PARAM_BOX_ENABLED, 0, false, 0, {}},
        {"box_enabled=0", PARAM_BOX_ENABLED, 0, false, 0, {}},
        {"connection_type=MST", PARAM_CONNECTION_TYPE, 0, false, 4, {}},
        {"connection_type=star", PARAM_CONNECTION_TYPE, 0, false, 2, {}},
        {"connection_type=3", PARAM_CONNECTION_TYPE, 0, false, 3, {}},
        {"detection_quality=Draft", PARAM_DETECTION_QUALITY, 0, false, 6, {}},
        {"marker_type=cross", PARAM_MARKER_TYPE, 0, false, 3, {}},
    };
    for (const Good &c : cases) {
        SCOPED_TRACE(c.text);
        ParamSetting s;
        ASSERT_EQ(corvane_render::ParseSetting(c.text, defs, s), "");
        EXPECT_EQ(s.index, c.index);
        switch (s.type) {
        // DOUBLE_EQ is used here, so marker_size=0.1 must yield exactly the limit's value.
        case PF_Param_FLOAT_SLIDER: EXPECT_DOUBLE_EQ(s.number, c.number); break;
        case PF_Param_CHECKBOX: EXPECT_EQ(s.on, c.on); break;
        case PF_Param_POPUP: EXPECT_EQ(s.choice, c.choice); break;
        case PF_Param_COLOR:
            // memcmp compares all four channels at once, alpha included.
            EXPECT_EQ(std::memcmp(&s.color, &c.color, sizeof(PF_Pixel)), 0);
            break;
        default: ADD_FAILURE() << "kind " << s.type;
        }
    }
}

// A number must be the whole value: no units, no leading space, no NaN and no infinity. A colour
// needs # and exactly 6 or 8 hex digits. A popup number outside 1 to the count, or a fractional
// one, is refused. Group markers and the input layer have their own messages.
TEST_F(RenderToolParams, RefusesWithOneLineNamingTheProblem) {
    const struct {
        const char *text, *message;
    } cases[] = {
        {"threshold=150", "threshold=150: out of range 0 to 100"},
        {"threshold=-0.5", "threshold=-0.5: out of range 0 to 100"},
        {"text_vertical_offset=0.2", "text_vertical_offset=0.2: out of range -0.1 to 0.1"},
        {"marker_size=0.09", "marker_size=0.09: out of range 0.1 to 40"},
        {"threshold=abc", "threshold=abc: expected a number"},
        {"threshold=", "threshold=: expected a number"},
        {"threshold=20px", "threshold=20px: expected a number"},
        {"threshold=nan", "threshold=nan: expected a number"},
        {"threshold=inf", "threshold=inf: expected a number"},
        {"threshold= 5", "threshold= 5: expected a number"},
        {"key_color=green", "key_color=green: expected a colour #RRGGBB or #RRGGBBAA"},
        {"key_color=#0f0", "key_color=#0f0: expected a colour #RRGGBB or #RRGGBBAA"},
        {"key_color=00ff00", "key_color=00ff00: expected a colour #RRGGBB or #RRGGBBAA"},
        {"key_color=#00gg00", "key_color=#00gg00: expected a colour #RRGGBB or #RRGGBBAA"},
        {"key_color=#00ff00f", "key_color=#00ff00f: expected a colour #RRGGBB or #RRGGBBAA"},
        {"show_mask=yes", "show_mask=yes: expected on/off, true/false or 1/0"},
        {"show_mask=", "show_mask=: expected on/off, true/false or 1/0"},
        {"connection_type=Ring", "connection_type=Ring: expected one of Sequential, Star, Full, MST or a number 1 to 4"},
        {"connection_type=0", "connection_type=0: expected one of Sequential, Star, Full, MST or a number 1 to 4"},
        {"connection_type=5", "connection_type=5: expected one of Sequential, Star, Full, MST or a number 1 to 4"},
        {"marker_type=1.5", "marker_type=1.5: expected one of Dot, Plus, Cross or a number 1 to 3"},
        {"box_group_start=on", "'box_group_start' is a group marker, not a setting"},
        {"line_group_end=1", "'line_group_end' is a group marker, not a setting"},
        {"input=a.png", "'input' is the input layer, not a setting"},
        {"bogus=1", "unknown parameter 'bogus' (see --help for the names)"},
        {"threshold", "--param expects NAME=VALUE, got 'threshold'"},
        {"=5", "--param expects NAME=VALUE, got '=5'"},
    };
    for (const auto &c : cases) {
        ParamSetting s;
        // Presetting index to 99 lets the check below show that a refused setting leaves the
        // output unchanged.
        s.index = 99;
        EXPECT_EQ(corvane_render::ParseSetting(c.text, defs, s), c.message);
        EXPECT_EQ(s.index, 99) << c.text; // left alone
    }
}

// ApplySetting stores parsed values in the instance. MST lands as popup value 4, the colour gets
// alpha 255, and blur strength, never set here, keeps its default.
TEST_F(RenderToolParams, SettingsReachTheInstance) {
    corvane_test::Instance instance(host);
    for (const char *text : {"threshold=12.5", "show_mask=on", "connection_type=MST", "key_color=#102030"}) {
        ParamSetting s;
        ASSERT_EQ(corvane_render::ParseSetting(text, defs, s), "") << text;
        corvane_render::ApplySetting(s, instance);
    }
    EXPECT_DOUBLE_EQ(instance.Value(PARAM_THRESHOLD).u.fs_d.value, 12.5);
    EXPECT_EQ(instance.Value(PARAM_SHOW_MASK).u.bd.value, 1);
    EXPECT_EQ(instance.Value(PARAM_CONNECTION_TYPE).u.pd.value, 4);
    const PF_Pixel key = instance.Value(PARAM_KEY_COLOR).u.cd.value;
    EXPECT_EQ(key.alpha, 255);
    EXPECT_EQ(key.red, 0x10);
    EXPECT_EQ(key.green, 0x20);
    EXPECT_EQ(key.blue, 0x30);
    EXPECT_DOUBLE_EQ(instance.Value(PARAM_BLUR_STRENGTH).u.fs_d.value, 5); // untouched default
}

TEST(RenderToolSession, FailureReportIsOneLine) {
    PF_OutData out{};
    // Error 4 is worded as out of memory, with no message attached. Other codes append return_msg
    // after a colon.
    EXPECT_EQ(corvane_render::CommandFailure("SMART_RENDER", 4, out), "SMART_RENDER ran out of memory (error 4)");
    std::strcpy(out.return_msg, "Couldn't load suite.");
    EXPECT_EQ(corvane_render::CommandFailure("SMART_RENDER", 516, out),
              "SMART_RENDER failed with error 516: Couldn't load suite.");
    std::strcpy(out.return_msg, "first\nsecond\r");
    // Each newline and carriage return becomes a space, keeping the report on one line.
    EXPECT_EQ(corvane_render::CommandFailure("GLOBAL_SETUP", 1, out), "GLOBAL_SETUP failed with error 1: first second ");
    std::memset(out.return_msg, 'x', sizeof out.return_msg); // no terminator
    // An unterminated return_msg is read to its full size and no further, so the length is the
    // prefix plus sizeof return_msg.
    EXPECT_EQ(corvane_render::CommandFailure("X", 1, out).size(), std::strlen("X failed with error 1: ") + sizeof out.return_msg);
}

TEST_F(RenderToolHostSession, SessionReportsTheFailingCommand) {
    // An injected out-of-memory from AddParam during parameter setup must surface as the Session
    // constructor's exception, worded as CommandFailure words it.
    host.faults().FailCall(corvane_test::HostCall::AddParam, 20, PF_Err_OUT_OF_MEMORY);
    try {
        corvane_render::Session session(host);
        FAIL() << "PARAMS_SETUP should have failed";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "PARAMS_SETUP ran out of memory (error 4)");
    }
}

// At each of the three depths, the output world must match the input's width, height and depth.
// Finish is called once, after all three renders.
TEST_F(RenderToolHostSession, SessionRendersIntoAWorldOfTheInputsSizeAndDepth) {
    corvane_render::Session session(host);
    corvane_test::Instance instance(host);
    for (corvane_test::Depth depth : {corvane_test::Depth::Bits8, corvane_test::Depth::Bits16, corvane_test::Depth::Float32}) {
        auto input = std::make_shared<corvane_test::World>(31, 7, depth);
        auto output = session.Render(instance, input, 3);
        ASSERT_TRUE(output);
        EXPECT_EQ(output->width(), 31);
        EXPECT_EQ(output->height(), 7);
        EXPECT_EQ(output->depth(), depth);
    }
    session.Finish();
}

} // namespace

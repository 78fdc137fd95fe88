/*
 * Tests that ParamsSetup adds 46 parameters in the table's order, after the host's input layer.
 * Each added record must match byte for byte the record that Record builds from the table entry,
 * with labels and choice strings compared as text. A second test makes one add fail and checks
 * that setup stops there and reports that error.
 */
#include "PluginFixture.h"

#include <cstring>
#include <string>

using namespace corvane_test;

namespace {

// kStart and kEnd open and close a parameter group.
enum Kind { kColor, kSlider, kCheck, kPopup, kStart, kEnd };

// One row per added parameter. Fields a kind does not use stay 0 or null.
struct Expected {
    Kind kind;
    // Written to the record's uu.id.
    int disk_id;
    const char *name;
    double dflt; // slider default; colour packed 0xRRGGBB; checkbox 0/1; popup choice
    // Slider range, used as both the valid and the slider range.
    float min, max;
    int precision;
    const char *text; // checkbox label or popup choices
    // Number of popup entries, which must match the count of '|'-separated items in text.
    int choices;
};

// Written from the parameter list as users and stored projects know it.
const Expected kTable[] = {
    {kColor, 1, "Key Color", 0xFFFFFF, 0, 0, 0, nullptr, 0},
    {kSlider, 2, "Threshold", 50, 0, 100, 2, nullptr, 0},
    {kCheck, 3, "Show Mask", 0, 0, 0, 0, "Show Mask", 0},
    {kSlider, 5, "Blur Strength", 5, 0, 20, 1, nullptr, 0},
    {kCheck, 6, "Alpha Layer", 0, 0, 0, 0, "Render graphics on alpha layer", 0},
    {kPopup, 50, "Detection Quality", 1, 0, 0, 0, "Extreme|High|Standard|Medium|Low|Draft", 6},
    {kStart, 7, "Bounding Box Settings", 0, 0, 0, 0, nullptr, 0},
    {kCheck, 49, "Enable Bounding Boxes", 1, 0, 0, 0, "Enable", 0},
    {kColor, 8, "Border Color", 0xFF3333, 0, 0, 0, nullptr, 0},
    {kSlider, 9, "Border Thickness", 2, 1, 50, 1, nullptr, 0},
    {kColor, 10, "Fill Color", 0xFFFFFF, 0, 0, 0, nullptr, 0},
    {kSlider, 11, "Fill Opacity", 0, 0, 1, 2, nullptr, 0},
    {kCheck, 13, "Enable Gaps", 0, 0, 0, 0, "Enable", 0},
    {kSlider, 14, "Gap Size", double(0.3f), 0, 1, 2, nullptr, 0},
    {kEnd, 15, "", 0, 0, 0, 0, nullptr, 0},
    {kStart, 16, "Text Settings", 0, 0, 0, 0, nullptr, 0},
    {kCheck, 47, "Enable Text", 1, 0, 0, 0, "Enable", 0},
    {kColor, 17, "Text Color", 0xFFFFFF, 0, 0, 0, nullptr, 0},
    {kSlider, 18, "Font Scale", 7, 1, 50, 1, nullptr, 0},
    {kSlider, 20, "Text Vertical Offset", double(-0.032f), -0.1f, 0.1f, 3, nullptr, 0},
    {kEnd, 19, "", 0, 0, 0, 0, nullptr, 0},
    {kStart, 21, "Center Marker Settings", 0, 0, 0, 0, nullptr, 0},
    {kCheck, 46, "Enable Markers", 1, 0, 0, 0, "Enable", 0},
    {kPopup, 22, "Marker Type", 1, 0, 0, 0, "Dot|Plus|Cross", 3},
    {kColor, 23, "Marker Color", 0x00FF00, 0, 0, 0, nullptr, 0},
    {kSlider, 24, "Marker Size", 5, 0.1f, 40, 1, nullptr, 0},
    {kSlider, 26, "Line Thickness", 1, 0.5f, 5, 1, nullptr, 0},
    {kEnd, 28, "", 0, 0, 0, 0, nullptr, 0},
    {kStart, 29, "Connection Line Settings", 0, 0, 0, 0, nullptr, 0},
    {kCheck, 48, "Enable Connection Lines", 1, 0, 0, 0, "Enable", 0},
    {kPopup, 51, "Connection Type", 1, 0, 0, 0, "Sequential|Star|Full|MST", 4},
    {kColor, 29, "Line Color", 0xFFFFFF, 0, 0, 0, nullptr, 0},
    {kSlider, 30, "Line Opacity", double(0.8f), 0, 1, 2, nullptr, 0},
    {kSlider, 31, "Line Thickness", 1, 0.1f, 10, 1, nullptr, 0},
    {kSlider, 32, "Curvature", 0.5, -1, 1, 2, nullptr, 0},
    {kCheck, 33, "Enable Dashed Lines", 1, 0, 0, 0, "Use dashed lines", 0},
    {kSlider, 34, "Dash Length", 10, 1, 50, 1, nullptr, 0},
    {kSlider, 35, "Gap Length", 10, 1, 50, 1, nullptr, 0},
    {kStart, 37, "Arrow Settings", 0, 0, 0, 0, nullptr, 0},
    {kCheck, 38, "Enable Arrows", 1, 0, 0, 0, "Enable", 0},
    {kSlider, 41, "Arrow Size", 15, 5, 50, 1, nullptr, 0},
    {kSlider, 42, "Arrow Angle", 0.5, 0.1f, 1.5f, 2, nullptr, 0},
    {kSlider, 43, "Arrow Position", 0.5, 0, 1, 2, nullptr, 0},
    {kCheck, 44, "Filled Arrows", 0, 0, 0, 0, "Use filled triangles for arrows", 0},
    {kEnd, 45, "", 0, 0, 0, 0, nullptr, 0},
    {kEnd, 36, "", 0, 0, 0, 0, nullptr, 0},
};

// The whole record the host should receive, pointers aside (the host keeps
// copies of the texts and clears the pointers).
PF_ParamDef Record(const Expected &e) {
    // Cleared first, so unused union members, flags and padding compare as zero against the host's
    // copy.
    PF_ParamDef d;
    std::memset(&d, 0, sizeof d);
    d.uu.id = e.disk_id;
    std::strcpy(d.name, e.name);
    switch (e.kind) {
    case kColor: {
        const int rgb = int(e.dflt);
        // The packed colour splits into red, green and blue bytes, with alpha 255 first. For
        // example, 0xFF3333 gives red 0xFF, green 0x33 and blue 0x33.
        const PF_Pixel c{255, A_u_char(rgb >> 16), A_u_char(rgb >> 8), A_u_char(rgb)};
        d.param_type = PF_Param_COLOR;
        d.u.cd.value = d.u.cd.dephault = c;
        break;
    }
    case kSlider:
        d.param_type = PF_Param_FLOAT_SLIDER;
        // value is a double and dephault a float. Table entries such as double(0.3f) hold the
        // float's exact value, so both fields compare equal.
        d.u.fs_d.value = e.dflt;
        d.u.fs_d.dephault = float(e.dflt);
        d.u.fs_d.valid_min = d.u.fs_d.slider_min = e.min;
        d.u.fs_d.valid_max = d.u.fs_d.slider_max = e.max;
        d.u.fs_d.precision = A_short(e.precision);
        // Every slider is expected to carry this same tolerance.
        d.u.fs_d.curve_tolerance = 0.05f;
        break;
    case kCheck:
        d.param_type = PF_Param_CHECKBOX;
        // The checkbox value is an int and its default an A_char, each taken from the 0 or 1 in
        // dflt.
        d.u.bd.value = int(e.dflt);
        d.u.bd.dephault = A_char(e.dflt);
        break;
    case kPopup:
        d.param_type = PF_Param_POPUP;
        d.u.pd.value = int(e.dflt);
        // The popup choice goes into value as an int and into dephault as a short, next to the
        // choice count.
        d.u.pd.dephault = A_short(e.dflt);
        d.u.pd.num_choices = A_short(e.choices);
        break;
    // Group start and end records carry only their id, their name and this type.
    case kStart: d.param_type = PF_Param_GROUP_START; break;
    case kEnd: d.param_type = PF_Param_GROUP_END; break;
    }
    return d;
}

} // namespace

TEST_F(PluginTest, ParamsSetupAddsTheWholeTable) {
    RenderCall call(host);
    // -7 is a value no correct count could have, so the assertion below proves the field was
    // written.
    call.out_data.num_params = -7;
    ASSERT_EQ(host.ParamsSetup(call), PF_Err_NONE);
    // 47 counts the input layer plus the 46 table rows.
    EXPECT_EQ(call.out_data.num_params, 47);

    const std::vector<ParamDefinition> params = host.params();
    ASSERT_EQ(params.size(), 47u); // the host's input layer, then 46 added
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const Expected &e = kTable[i];
        // Offset by one, because the host's entry 0 is its own input layer.
        const ParamDefinition &got = params[i + 1];
        SCOPED_TRACE("index " + std::to_string(i + 1) + " " + e.name);
        // Every add must pass index -1.
        EXPECT_EQ(got.index_passed, -1);
        const PF_ParamDef want = Record(e);
        EXPECT_EQ(got.def.param_type, want.param_type);
        EXPECT_EQ(got.def.uu.id, want.uu.id);
        EXPECT_STREQ(got.def.name, want.name);
        // Slider fields are checked one by one first, so a failure names the field before the byte
        // comparison below fails.
        if (e.kind == kSlider) {
            EXPECT_EQ(got.def.u.fs_d.value, want.u.fs_d.value);
            EXPECT_EQ(got.def.u.fs_d.dephault, want.u.fs_d.dephault);
            EXPECT_EQ(got.def.u.fs_d.valid_min, want.u.fs_d.valid_min);
            EXPECT_EQ(got.def.u.fs_d.valid_max, want.u.fs_d.valid_max);
            EXPECT_EQ(got.def.u.fs_d.precision, want.u.fs_d.precision);
        }
        EXPECT_EQ(got.checkbox_label, e.kind == kCheck ? e.text : "");
        EXPECT_EQ(got.popup_choices, e.kind == kPopup ? e.text : "");
        // Every other byte, flags and UI fields included, as a cleared record filled.
        EXPECT_EQ(std::memcmp(&got.def, &want, sizeof want), 0);
    }
}

TEST_F(PluginTest, ParamsSetupStopsAtTheFirstAddError) {
    // The 20th add fails. The first 19 succeed and stay in the host's list.
    host.faults().FailCall(HostCall::AddParam, 20, PF_Err_OUT_OF_MEMORY);
    RenderCall call(host);
    call.out_data.num_params = -7;
    EXPECT_EQ(host.ParamsSetup(call), PF_Err_OUT_OF_MEMORY);
    // On failure the count is not written and keeps its earlier value.
    EXPECT_EQ(call.out_data.num_params, -7);
    EXPECT_EQ(call.Count(HostCall::AddParam), 20); // nothing tried after the failure
    EXPECT_EQ(host.params().size(), 1u + 19u);     // entries before it stay added
}

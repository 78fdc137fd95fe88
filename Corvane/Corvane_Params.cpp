/*
 * Builds the effect's parameter list from a constant table. Each ParamRow is made by a constexpr
 * helper for its kind, and ParamsSetup turns the rows, in order, into zeroed PF_ParamDef records
 * through FillDefinition and appends each one to the host. Table order is parameter index order
 * after the input layer. Group start and end rows must pair up, so the Arrow group closes with 45
 * before the Connection Line group that contains it closes with 36.
 */
#include "Corvane_Params.h"

#include "Corvane.h"

#include <cstring>

namespace {

// One row of the parameter list; only the fields of its kind are used.
struct ParamRow {
    // Selects which of the kind-specific fields below FillDefinition reads; the other fields stay
    // zero.
    PF_ParamType kind;
    A_long disk_id;
    // Null only for group ends, whose definition then keeps the name that ParamsSetup zeroed.
    const char *name;
    // float slider; the host stores single-precision ranges and defaults
    PF_FpShort dflt, min, max;
    A_short precision;
    // colour
    A_u_char red, green, blue;
    // checkbox
    bool on;
    // Text beside the checkbox; only this pointer goes into the definition, so it points at a
    // string literal that outlives the call.
    const char *label;
    // popup
    A_short num_choices, default_choice;
    // Choice names separated by '|'; their count must equal num_choices, e.g. three in
    // Dot|Plus|Cross.
    const char *choices;
};

// Each helper lists every field in declaration order and zeroes the ones its kind does not use.
constexpr ParamRow Color(A_long id, const char *name, A_u_char r, A_u_char g, A_u_char b) {
    return {PF_Param_COLOR, id, name, 0, 0, 0, 0, r, g, b, false, nullptr, 0, 0, nullptr};
}
constexpr ParamRow Slider(A_long id, const char *name, float dflt, float min, float max,
                          A_short precision) {
    return {PF_Param_FLOAT_SLIDER, id, name, dflt, min, max, precision, 0, 0, 0,
            false, nullptr, 0, 0, nullptr};
}
constexpr ParamRow Checkbox(A_long id, const char *name, bool on, const char *label) {
    return {PF_Param_CHECKBOX, id, name, 0, 0, 0, 0, 0, 0, 0, on, label, 0, 0, nullptr};
}
constexpr ParamRow Popup(A_long id, const char *name, A_short num_choices, A_short dflt,
                         const char *choices) {
    return {PF_Param_POPUP, id, name, 0, 0, 0, 0, 0, 0, 0, false, nullptr, num_choices, dflt,
            choices};
}
constexpr ParamRow GroupStart(A_long id, const char *name) {
    return {PF_Param_GROUP_START, id, name, 0, 0, 0, 0, 0, 0, 0, false, nullptr, 0, 0, nullptr};
}
constexpr ParamRow GroupEnd(A_long id) {
    return {PF_Param_GROUP_END, id, nullptr, 0, 0, 0, 0, 0, 0, 0, false, nullptr, 0, 0, nullptr};
}

// Given to every float slider as its curve tolerance.
constexpr PF_FpShort kCurveTolerance = 0.05f;

// Index i + 1 of the list; disk ids are what projects store and never change.
constexpr ParamRow kParams[] = {
    Color(1, "Key Color", 255, 255, 255),
    Slider(2, "Threshold", 50.0f, 0.0f, 100.0f, 2),
    Checkbox(3, "Show Mask", false, "Show Mask"),
    Slider(5, "Blur Strength", 5.0f, 0.0f, 20.0f, 1),
    Checkbox(6, "Alpha Layer", false, "Render graphics on alpha layer"),
    Popup(50, "Detection Quality", 6, 1, "Extreme|High|Standard|Medium|Low|Draft"),

    GroupStart(7, "Bounding Box Settings"),
    Checkbox(49, "Enable Bounding Boxes", true, "Enable"),
    Color(8, "Border Color", 255, 51, 51),
    Slider(9, "Border Thickness", 2.0f, 1.0f, 50.0f, 1),
    Color(10, "Fill Color", 255, 255, 255),
    Slider(11, "Fill Opacity", 0.0f, 0.0f, 1.0f, 2),
    Checkbox(13, "Enable Gaps", false, "Enable"),
    Slider(14, "Gap Size", 0.3f, 0.0f, 1.0f, 2),
    GroupEnd(15),

    GroupStart(16, "Text Settings"),
    Checkbox(47, "Enable Text", true, "Enable"),
    Color(17, "Text Color", 255, 255, 255),
    Slider(18, "Font Scale", 7.0f, 1.0f, 50.0f, 1),
    Slider(20, "Text Vertical Offset", -0.032f, -0.1f, 0.1f, 3),
    GroupEnd(19),

    GroupStart(21, "Center Marker Settings"),
    Checkbox(46, "Enable Markers", true, "Enable"),
    Popup(22, "Marker Type", 3, 1, "Dot|Plus|Cross"),
    Color(23, "Marker Color", 0, 255, 0),
    Slider(24, "Marker Size", 5.0f, 0.1f, 40.0f, 1),
    Slider(26, "Line Thickness", 1.0f, 0.5f, 5.0f, 1),
    GroupEnd(28),

    // Disk id 29 is shared by this group start and "Line Color"; stored
    // projects rely on both.
    GroupStart(29, "Connection Line Settings"),
    Checkbox(48, "Enable Connection Lines", true, "Enable"),
    Popup(51, "Connection Type", 4, 1, "Sequential|Star|Full|MST"),
    Color(29, "Line Color", 255, 255, 255),
    Slider(30, "Line Opacity", 0.8f, 0.0f, 1.0f, 2),
    Slider(31, "Line Thickness", 1.0f, 0.1f, 10.0f, 1),
    Slider(32, "Curvature", 0.5f, -1.0f, 1.0f, 2),
    Checkbox(33, "Enable Dashed Lines", true, "Use dashed lines"),
    Slider(34, "Dash Length", 10.0f, 1.0f, 50.0f, 1),
    Slider(35, "Gap Length", 10.0f, 1.0f, 50.0f, 1),

    GroupStart(37, "Arrow Settings"),
    Checkbox(38, "Enable Arrows", true, "Enable"),
    Slider(41, "Arrow Size", 15.0f, 5.0f, 50.0f, 1),
    Slider(42, "Arrow Angle", 0.5f, 0.1f, 1.5f, 2),
    Slider(43, "Arrow Position", 0.5f, 0.0f, 1.0f, 2),
    Checkbox(44, "Filled Arrows", false, "Use filled triangles for arrows"),
    GroupEnd(45),

    GroupEnd(36),
};
// The table fills every index but 0, which is the input layer, so a row added without raising
// PARAM_COUNT fails to compile.
static_assert(sizeof(kParams) / sizeof(kParams[0]) == PARAM_COUNT - 1, "one row per added entry");

// Copies one row into a definition the caller has zeroed; fields of the other kinds stay zero.
void FillDefinition(const ParamRow &row, PF_ParamDef &def) {
    def.param_type = row.kind;
    def.uu.id = row.disk_id;
    if (row.name) {
        // Truncates a name longer than the buffer and always terminates it.
        std::strncpy(def.name, row.name, sizeof(def.name) - 1);
        def.name[sizeof(def.name) - 1] = '\0';
    }
    switch (row.kind) {
    case PF_Param_COLOR: {
        // PF_Pixel takes alpha first, so every colour default is opaque.
        const PF_Pixel color{255, row.red, row.green, row.blue};
        def.u.cd.value = color;
        def.u.cd.dephault = color;
        break;
    }
    case PF_Param_FLOAT_SLIDER: {
        PF_FloatSliderDef &fs = def.u.fs_d;
        // The drag range equals the accepted range, so typed values cannot go past the slider's
        // ends.
        fs.valid_min = fs.slider_min = row.min;
        fs.valid_max = fs.slider_max = row.max;
        fs.value = static_cast<PF_FpLong>(row.dflt);
        fs.dephault = row.dflt;
        fs.precision = row.precision;
        fs.display_flags = PF_ValueDisplayFlag_NONE;
        fs.fs_flags = PF_FSliderFlag_NONE;
        fs.curve_tolerance = kCurveTolerance;
        break;
    }
    case PF_Param_CHECKBOX:
        def.u.bd.value = row.on ? 1 : 0;
        def.u.bd.dephault = row.on ? 1 : 0;
        def.u.bd.u.nameptr = row.label;
        break;
    case PF_Param_POPUP:
        // Starts on the default choice, where 1 is the first entry.
        def.u.pd.value = row.default_choice;
        def.u.pd.num_choices = row.num_choices;
        def.u.pd.dephault = row.default_choice;
        def.u.pd.u.namesptr = row.choices;
        break;
    default: // group markers carry nothing more
        break;
    }
}

} // namespace

PF_Err ParamsSetup(PF_InData *in_data, PF_OutData *out_data, PF_ParamDef * /*params*/[],
                   PF_LayerDef * /*output*/) {
    PF_ParamDef def;
    for (const ParamRow &row : kParams) {
        // Zeroed on every pass so a field set for one kind never carries into the next row, e.g. a
        // checkbox label into a popup.
        std::memset(&def, 0, sizeof(def));
        FillDefinition(row, def);
        // The first failure stops setup before num_params is set, and the later rows are never
        // added.
        if (const PF_Err err = in_data->inter.add_param(in_data->effect_ref, PF_PARAM_APPEND, &def))
            return err;
    }
    // Counts the input layer too, so it is one more than the rows added.
    out_data->num_params = PARAM_COUNT;
    return PF_Err_NONE;
}

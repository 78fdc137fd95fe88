/*
 * Turns one NAME=VALUE text into a ParamSetting. It looks up the name's index, takes the
 * definition the plug-in recorded at that index, and picks a parser by that definition's type:
 * colour, float slider, checkbox or popup. Each parser fills the matching field of a scratch
 * setting and returns either "" or a one-line problem. ParseSetting copies the scratch into the
 * caller's setting only when the parser returned "". ApplySetting later passes a parsed setting to
 * the instance setter for its type.
 */
#include "ParamValues.h"

#include "Lower.h"
#include "ParamNames.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace corvane_render {
namespace {

std::string Num(double v) {
    char buf[32];
    // With %g's six significant digits, a limit held as the float nearest 0.1 prints as 0.1.
    std::snprintf(buf, sizeof buf, "%g", double(float(v))); // the table's single-precision values
    return buf;
}

bool ParseNumber(const std::string &s, double &out) {
    // strtod would skip leading white space, so that is refused here. Trailing text fails because
    // end must reach the string's end, and inf or nan fail isfinite. "1e3" gives 1000, while " 5"
    // and "5x" fail.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseHexByte(const std::string &s, size_t at, A_u_char &out) {
    unsigned v = 0;
    // Reads the two characters at at and at+1; ParseColor's length check keeps both inside the
    // string. "1A" gives 1*16+10 = 26.
    for (size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    out = A_u_char(v);
    return true;
}

std::string ParseColor(const std::string &v, ParamSetting &s) {
    // Alpha stays 255 for the seven-character form. A failure after red or green were written
    // leaves them in s, which ParseSetting then discards.
    if ((v.size() == 7 || v.size() == 9) && v[0] == '#') {
        A_u_char a = 255;
        if (ParseHexByte(v, 1, s.color.red) && ParseHexByte(v, 3, s.color.green) &&
            ParseHexByte(v, 5, s.color.blue) && (v.size() == 7 || ParseHexByte(v, 7, a))) {
            s.color.alpha = a;
            return "";
        }
    }
    return "expected a colour #RRGGBB or #RRGGBBAA";
}

std::string ParseFloat(const std::string &v, const PF_FloatSliderDef &def, ParamSetting &s) {
    if (!ParseNumber(v, s.number)) return "expected a number";
    // Compared in single precision, as the table's limits are (0.1 is the float 0.1).
    const float f = float(s.number);
    if (f < float(def.valid_min) || f > float(def.valid_max))
        return "out of range " + Num(def.valid_min) + " to " + Num(def.valid_max);
    return "";
}

std::string ParseCheckbox(const std::string &v, ParamSetting &s) {
    const std::string l = Lower(v);
    if (l == "on" || l == "true" || l == "1") s.on = true;
    else if (l == "off" || l == "false" || l == "0") s.on = false;
    else return "expected on/off, true/false or 1/0";
    return "";
}

std::vector<std::string> Choices(const std::string &joined) {
    // Splitting on '|' keeps empty pieces: "a||b" gives a, "" and b, and "" gives one empty
    // choice.
    std::vector<std::string> out(1);
    for (char c : joined) {
        if (c == '|') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::string ParsePopup(const std::string &v, const corvane_test::ParamDefinition &def, ParamSetting &s) {
    const std::vector<std::string> choices = Choices(def.popup_choices);
    const A_long count = def.def.u.pd.num_choices;
    // Only the first num_choices names count. A name matches ignoring case and gives its position
    // counted from 1. Failing a name, a whole number from 1 to count is taken, so "2" and "2.0"
    // both pick the second choice.
    for (size_t i = 0; i < choices.size() && A_long(i) < count; ++i) {
        if (Lower(v) == Lower(choices[i])) {
            s.choice = A_long(i + 1);
            return "";
        }
    }
    double n = 0;
    if (ParseNumber(v, n) && n == std::floor(n) && n >= 1 && n <= count) {
        s.choice = A_long(n);
        return "";
    }
    std::string names;
    for (size_t i = 0; i < choices.size() && A_long(i) < count; ++i) names += (i ? ", " : "") + choices[i];
    return "expected one of " + names + " or a number 1 to " + std::to_string(count);
}

} // namespace

std::string SettingName(const std::string &text) {
    const size_t eq = text.find('=');
    return eq == std::string::npos ? std::string() : text.substr(0, eq);
}

std::string ParseSetting(const std::string &text, const std::vector<corvane_test::ParamDefinition> &defs,
                         ParamSetting &setting) {
    const size_t eq = text.find('=');
    // eq == 0 refuses an empty name such as "=5"; an empty value still goes on to the type's
    // parser.
    if (eq == std::string::npos || eq == 0) return "--param expects NAME=VALUE, got '" + text + "'";
    const std::string name = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    // Lower-casing makes KEY_COLOR and key_color the same name. defs is indexed by that same
    // number and may be shorter than the name table.
    const int index = ParamIndexByName(Lower(name));
    if (index < 0) return "unknown parameter '" + name + "' (see --help for the names)";
    if (size_t(index) >= defs.size()) return "the plug-in did not define parameter '" + name + "'";
    const corvane_test::ParamDefinition &def = defs[size_t(index)];
    ParamSetting s;
    s.index = index;
    s.type = def.def.param_type;
    std::string problem;
    switch (s.type) {
    case PF_Param_COLOR: problem = ParseColor(value, s); break;
    case PF_Param_FLOAT_SLIDER: problem = ParseFloat(value, def.def.u.fs_d, s); break;
    case PF_Param_CHECKBOX: problem = ParseCheckbox(value, s); break;
    case PF_Param_POPUP: problem = ParsePopup(value, def, s); break;
    // The layer and any other type are refused without reaching a parser.
    case PF_Param_LAYER: return "'" + name + "' is the input layer, not a setting";
    default: return "'" + name + "' is a group marker, not a setting";
    }
    if (!problem.empty()) return text + ": " + problem;
    setting = s;
    return "";
}

void ApplySetting(const ParamSetting &s, corvane_test::Instance &instance) {
    switch (s.type) {
    case PF_Param_COLOR: instance.SetColor(s.index, s.color); break;
    case PF_Param_FLOAT_SLIDER: instance.SetFloat(s.index, s.number); break;
    case PF_Param_CHECKBOX: instance.SetCheckbox(s.index, s.on); break;
    case PF_Param_POPUP: instance.SetPopup(s.index, s.choice); break;
    // Other types, such as the default PF_Param_RESERVED of an unfilled setting, change nothing.
    default: break;
    }
}

} // namespace corvane_render

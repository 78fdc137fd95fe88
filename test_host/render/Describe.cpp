/*
 * Drives a loaded plug-in through its announcement and four setup commands, recording each result
 * code and what it reported in a Description, then prints that as aligned text or as JSON.
 * Describe runs first; the printers only read the Description it returns. Both printers walk the
 * same parameter list and share helpers for kind names, the --param setting name, numbers, hex,
 * four-character codes and colours. The JSON form also carries each colour's and slider's current
 * value.
 */
#include "Describe.h"

#include "ParamNames.h"

#include <cstdio>

namespace corvane_render {

using corvane_test::ParamDefinition;
using corvane_test::RenderCall;
using corvane_test::TestHost;

// The order is announce, GLOBAL_SETUP, ABOUT, PARAMS_SETUP, GLOBAL_SETDOWN. A failing code stops
// nothing: it is recorded and the next command is still sent.
Description Describe(TestHost &host) {
    Description d;
    d.announce_err = host.Announce();
    d.announcement = host.announcement();
    {
        // A RenderCall is built for each command inside its own block and is dropped when that
        // block ends.
        RenderCall setup(host);
        d.setup_err = host.GlobalSetup(setup);
        d.version = setup.out_data.my_version;
        d.out_flags = setup.out_data.out_flags;
        d.out_flags2 = setup.out_data.out_flags2;
    }
    {
        RenderCall about(host);
        d.about_err = host.About(about);
        d.about = about.out_data.return_msg;
    }
    {
        RenderCall params(host);
        d.params_err = host.ParamsSetup(params);
        d.num_params = params.out_data.num_params;
        // Taken after PARAMS_SETUP returns, so it reflects whatever that call left in the host's
        // list.
        d.params = host.params();
    }
    {
        RenderCall setdown(host);
        d.setdown_err = host.GlobalSetdown(setdown);
    }
    return d;
}

namespace {

// Types outside these seven print as "other".
const char *KindName(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_COLOR: return "color";
    case PF_Param_FLOAT_SLIDER: return "float_slider";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_POPUP: return "popup";
    case PF_Param_GROUP_START: return "group_start";
    case PF_Param_GROUP_END: return "group_end";
    default: return "other";
    }
}

// The name --param takes for entry index, or "" for the layer and group markers.
std::string SettingNameOf(size_t index, PF_ParamType type) {
    // Only colours, float sliders, checkboxes and popups take a --param value. The name is looked
    // up in ParamNames by position, so an entry past the end of that list also gets "".
    const bool settable = type == PF_Param_COLOR || type == PF_Param_FLOAT_SLIDER || type == PF_Param_CHECKBOX ||
                          type == PF_Param_POPUP;
    const std::vector<ParamName> &names = ParamNames();
    return settable && index < names.size() ? names[index].name : "";
}

std::string Num(double v) {
    char buf[40];
    // %.9g keeps nine significant digits and drops trailing zeros, so 0.5 prints as 0.5 and 1e-12
    // as 1e-12.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string Hex(unsigned long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}

std::string Json(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string FourCC(A_long code) {
    std::string s;
    // Writes the highest byte first, so 0x41424344 gives "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) s += char((uint32_t(code) >> shift) & 0xFF);
    return s;
}

std::string Printable(const std::string &s) {
    std::string out;
    // Only carriage returns are escaped, so a trailing \r becomes visible while newlines still
    // break the text.
    for (char c : s) out += c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

std::string ColorText(const PF_Pixel &p) {
    return "(a " + std::to_string(p.alpha) + ", r " + std::to_string(p.red) + ", g " +
           std::to_string(p.green) + ", b " + std::to_string(p.blue) + ")";
}

std::string ColorJson(const PF_Pixel &p) {
    return "{\"alpha\": " + std::to_string(p.alpha) + ", \"red\": " + std::to_string(p.red) +
           ", \"green\": " + std::to_string(p.green) + ", \"blue\": " + std::to_string(p.blue) + "}";
}

} // namespace

void PrintText(const Description &d, std::ostream &out) {
    const corvane_test::Announcement &a = d.announcement;
    // In the text form, each call gets a heading with its result code, followed by indented name
    // and value lines.
    out << "announcement (result " << d.announce_err << ", " << a.calls << " call(s))\n"
        << "  name         " << a.name << "\n"
        << "  match name   " << a.match_name << "\n"
        << "  category     " << a.category << "\n"
        << "  entry point  " << a.entry_point << "\n"
        << "  kind         " << FourCC(a.kind) << "\n"
        << "  API version  " << a.api_version_major << "." << a.api_version_minor << "\n"
        << "  reserved     " << a.reserved_info << "\n"
        << "  support URL  " << a.support_url << "\n";
    out << "GLOBAL_SETUP (result " << d.setup_err << ")\n"
        << "  version      " << Hex(d.version) << "\n"
        << "  out flags    " << Hex(uint32_t(d.out_flags)) << "\n"
        << "  out flags 2  " << Hex(uint32_t(d.out_flags2)) << "\n";
    out << "ABOUT (result " << d.about_err << ")\n  " << Printable(d.about) << "\n";
    out << "PARAMS_SETUP (result " << d.params_err << ", num_params " << d.num_params << ")\n";
    // Each parameter line shows the index, kind, disk id, the setting name or "-", the quoted
    // name, then the defaults for its type.
    for (size_t i = 0; i < d.params.size(); ++i) {
        const PF_ParamDef &p = d.params[i].def;
        const std::string setting = SettingNameOf(i, p.param_type);
        out << "  " << i << "  " << KindName(p.param_type) << "  disk " << p.uu.id << "  "
            << (setting.empty() ? "-" : setting) << "  \"" << p.name << "\"";
        switch (p.param_type) {
        case PF_Param_COLOR: out << "  default " << ColorText(p.u.cd.dephault); break;
        case PF_Param_FLOAT_SLIDER: {
            const PF_FloatSliderDef &f = p.u.fs_d;
            out << "  default " << Num(f.dephault) << "  valid [" << Num(f.valid_min) << ", "
                << Num(f.valid_max) << "]  slider [" << Num(f.slider_min) << ", "
                << Num(f.slider_max) << "]  precision " << f.precision;
            break;
        }
        case PF_Param_CHECKBOX:
            out << "  default " << (p.u.bd.dephault ? "on" : "off") << "  label \""
                << d.params[i].checkbox_label << "\"";
            break;
        case PF_Param_POPUP:
            out << "  default " << p.u.pd.dephault << " of " << p.u.pd.num_choices << "  \""
                << d.params[i].popup_choices << "\"";
            break;
        default: break;
        }
        out << "\n";
    }
    out << "GLOBAL_SETDOWN (result " << d.setdown_err << ")\n";
}

void PrintJson(const Description &d, std::ostream &out) {
    const corvane_test::Announcement &a = d.announcement;
    // reserved_info goes out as a bare number and kind as a four-character string; every other
    // text goes through Json.
    out << "{\"announcement\": {\"result\": " << d.announce_err << ", \"calls\": " << a.calls
        << ", \"name\": " << Json(a.name) << ", \"match_name\": " << Json(a.match_name)
        << ", \"category\": " << Json(a.category) << ", \"entry_point\": " << Json(a.entry_point)
        << ", \"kind\": " << Json(FourCC(a.kind)) << ", \"api_version\": [" << a.api_version_major
        << ", " << a.api_version_minor << "], \"reserved_info\": " << a.reserved_info
        << ", \"support_url\": " << Json(a.support_url) << "},\n";
    // The out flags print as unsigned decimal here, where the text form shows them in hex.
    out << " \"global_setup\": {\"result\": " << d.setup_err << ", \"version\": " << d.version
        << ", \"out_flags\": " << uint32_t(d.out_flags) << ", \"out_flags2\": "
        << uint32_t(d.out_flags2) << "},\n";
    out << " \"about\": {\"result\": " << d.about_err << ", \"text\": " << Json(d.about) << "},\n";
    out << " \"params_setup\": {\"result\": " << d.params_err << ", \"num_params\": " << d.num_params
        << "},\n";
    out << " \"params\": [";
    for (size_t i = 0; i < d.params.size(); ++i) {
        const PF_ParamDef &p = d.params[i].def;
        // The separator puts the first entry on a new line and each later one after a comma.
        // "param" is null wherever SettingNameOf gives "".
        out << (i ? ",\n  " : "\n  ") << "{\"index\": " << i << ", \"kind\": "
            << Json(KindName(p.param_type)) << ", \"name\": " << Json(p.name) << ", \"param\": "
            << (SettingNameOf(i, p.param_type).empty() ? "null" : Json(SettingNameOf(i, p.param_type)))
            << ", \"disk_id\": " << p.uu.id;
        switch (p.param_type) {
        case PF_Param_COLOR:
            // Colour and slider entries also carry the current value, which the text form leaves
            // out.
            out << ", \"default\": " << ColorJson(p.u.cd.dephault)
                << ", \"value\": " << ColorJson(p.u.cd.value);
            break;
        case PF_Param_FLOAT_SLIDER: {
            const PF_FloatSliderDef &f = p.u.fs_d;
            out << ", \"default\": " << Num(f.dephault) << ", \"value\": " << Num(f.value)
                << ", \"valid_range\": [" << Num(f.valid_min) << ", " << Num(f.valid_max)
                << "], \"slider_range\": [" << Num(f.slider_min) << ", " << Num(f.slider_max)
                << "], \"precision\": " << f.precision;
            break;
        }
        case PF_Param_CHECKBOX:
            out << ", \"default\": " << (p.u.bd.dephault ? "true" : "false")
                << ", \"label\": " << Json(d.params[i].checkbox_label);
            break;
        case PF_Param_POPUP:
            out << ", \"default\": " << p.u.pd.dephault << ", \"num_choices\": " << p.u.pd.num_choices
                << ", \"choices\": " << Json(d.params[i].popup_choices);
            break;
        default: break;
        }
        out << "}";
    }
    // Closes the params array and the top-level object.
    out << "],\n \"global_setdown\": {\"result\": " << d.setdown_err << "}}\n";
}

} // namespace corvane_render

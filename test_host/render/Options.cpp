/*
 * Parses corvane-render's command line into Options and builds the usage text. ParseOptions walks
 * argv once: plain words become inputs, and each option is looked up in the Specs table. Its value
 * comes from "--name=value" or from the next argument, and the row's apply function stores it or
 * returns the message that ends parsing. After the loop, the combinations are checked: --help
 * accepts anything, and --describe refuses inputs, output and parameters. UsageText appends the
 * parameter names, wrapped to the line width.
 */
#include "Options.h"

#include "MemoryNeeds.h"

#include "ParamNames.h"
#include "ParamValues.h"
#include "PictureLimits.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

namespace corvane_render {
namespace {

// One table row: the exact spelling to match, whether a value follows, and the setter. apply
// returns "" on success or a one-line message.
struct OptionSpec {
    const char *name;
    bool takes_value;
    std::function<std::string(Options &, const std::string &)> apply; // "" or a message
};

std::string Flag(bool &field) {
    field = true;
    return "";
}

// Only the exact strings 8, 16 and 32 are taken, so "08" or "16.0" are refused.
std::string SetDepth(Options &o, const std::string &v) {
    if (v == "8") o.depth = corvane_test::Depth::Bits8;
    else if (v == "16") o.depth = corvane_test::Depth::Bits16;
    else if (v == "32") o.depth = corvane_test::Depth::Float32;
    else return "--depth must be 8, 16 or 32, not '" + v + "'";
    return "";
}

std::string SetThreads(Options &o, const std::string &v) {
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    // end must reach the terminator, so "4x" fails. ERANGE catches numbers beyond long, and the
    // 1..1024 range refuses "0" or "2000".
    if (v.empty() || *end != '\0' || errno == ERANGE || n < 1 || n > 1024)
        return "--threads must be a whole number from 1 to 1024, not '" + v + "'";
    o.threads = int(n);
    return "";
}

std::string AddParam(Options &o, const std::string &v) {
    // v is refused when SettingName finds no name in it; otherwise the whole NAME=VALUE text is
    // kept as given.
    if (SettingName(v).empty()) return "--param expects NAME=VALUE, got '" + v + "'";
    o.params.push_back(v);
    return "";
}

const std::vector<OptionSpec> &Specs() {
    // Built on the first call and kept for the process. -o and --output share a setter, as do -h
    // and --help. A repeated option overwrites the earlier value, except --param, which
    // accumulates.
    static const std::vector<OptionSpec> specs = {
        {"--describe", false, [](Options &o, const std::string &) { return Flag(o.describe); }},
        {"--json", false, [](Options &o, const std::string &) { return Flag(o.json); }},
        {"--plugin", true, [](Options &o, const std::string &v) { o.plugin = v; return std::string(); }},
        {"--help", false, [](Options &o, const std::string &) { return Flag(o.help); }},
        {"-h", false, [](Options &o, const std::string &) { return Flag(o.help); }},
        {"-o", true, [](Options &o, const std::string &v) { o.output = v; return std::string(); }},
        {"--output", true, [](Options &o, const std::string &v) { o.output = v; return std::string(); }},
        {"--depth", true, SetDepth},
        {"--param", true, AddParam},
        {"--threads", true, SetThreads},
    };
    return specs;
}

} // namespace

std::string ParseOptions(int argc, const char *const *argv, Options &options) {
    // Once "--" is seen, every later argument is an input, even one that begins with '-'.
    bool only_inputs = false; // after "--"
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is an input, not an option; an empty argument is refused, even after "--".
        if (only_inputs || arg.empty() || arg[0] != '-' || arg == "-") {
            if (arg.empty()) return "empty input name";
            options.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_inputs = true;
            continue;
        }
        std::string value;
        bool has_inline_value = false;
        // Only long options take an inline value, split at the first '=': "--param=a=b" gives
        // "--param" and "a=b", while "-o=x" stays whole and is reported as unknown.
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline_value = true;
            }
        }
        const OptionSpec *spec = nullptr;
        // Linear search of the table; the names are distinct, so at most one matches.
        for (const OptionSpec &s : Specs())
            if (arg == s.name) spec = &s;
        if (!spec) return "unknown option '" + arg + "'";
        // The next argument is taken whatever it looks like, so "--output --json" names an output
        // file "--json".
        if (spec->takes_value && !has_inline_value) {
            if (i + 1 >= argc) return "option '" + arg + "' needs a value";
            value = argv[++i];
        } else if (!spec->takes_value && has_inline_value) {
            return "option '" + arg + "' takes no value";
        }
        const std::string problem = spec->apply(options, value);
        if (!problem.empty()) return problem;
    }
    // --help ends the checks, so any other arguments pass alongside it.
    if (options.help) return "";
    if (options.describe) {
        if (!options.inputs.empty() || !options.output.empty() || !options.params.empty())
            return "--describe takes no inputs, output or parameters";
        return "";
    }
    // Reached only without --describe, where --json has no meaning.
    if (options.json) return "--json goes with --describe";
    if (options.output.empty()) return "no output given (use -o OUTPUT; see --help)";
    return "";
}

std::string UsageText() {
    std::string names;
    // line tracks the output column after the four-space indent; a name starts a new line when it
    // and its space would pass column 78.
    size_t line = 4;
    for (const ParamName &p : ParamNames()) {
        const std::string n = p.name;
        // "input" and any name containing "group_" are left out of the list.
        if (n == "input" || n.find("group_") != std::string::npos) continue;
        if (line > 4 && line + n.size() + 1 > 78) {
            names += "\n    ";
            line = 4;
        }
        // The first name on each line gets no leading space.
        names += (line > 4 ? " " : "") + n;
        line += n.size() + 1;
    }
    // The figures come from the constants; integer division truncates, so a budget of 24,500,000
    // pixels would print as 24 megapixels.
    return "usage: corvane-render [INPUT ...] -o OUTPUT [--depth 8|16|32] [--param NAME=VALUE ...]\n"
           "                      [--threads N] [--plugin PATH]\n"
           "       corvane-render --describe [--json] [--plugin PATH]\n"
           "Renders each PNG or JPEG INPUT through the Corvane plug-in as the host would and\n"
           "writes the result as PNG. With no INPUT it renders a built-in 960x540 sample\n"
           "scene (blue shapes on a dark gradient) with key_color=#0000ff unless given.\n"
           "  -o OUTPUT           a .png file; with several inputs a folder (made if missing),\n"
           "                      each result named after its input (.png)\n"
           "  --depth 8|16|32     host pixel depth (default 8); 16 and 32 write 16-bit PNG\n"
           "  --param NAME=VALUE  set a parameter: colour #RRGGBB or #RRGGBBAA, slider a number\n"
           "                      in range, checkbox on/off, popup by choice name or 1..N\n"
           "  --threads N         render the inputs on N host threads at once (default 1), or on\n"
           "                      as many as memory holds frames at once when that is fewer\n"
           "  --plugin PATH       the plug-in to load (default: Corvane next to this program)\n"
           "  --describe          print what the host learns from the plug-in (--json: as JSON)\n"
           "Pictures of up to " + std::to_string(kPixelBudget / 1000000) +
           " megapixels and no side longer than the renderer's largest texture\n"
           "are taken; a frame needs " + std::to_string(kFrameBytesPerPixel8) + " (8-bit) to " +
           std::to_string(kFrameBytesPerPixelFloat) + " (float) bytes a pixel. Every input is\n"
           "attempted; exit status 1 when any failed, 2 when the command line is refused.\n"
           "parameter names:\n    " +
           names + "\n";
}

} // namespace corvane_render

#include "Options.h"

#include <functional>

namespace corvane_render {
namespace {

struct OptionSpec {
    const char *name;
    bool takes_value;
    std::function<std::string(Options &, const std::string &)> apply; // "" or a message
};

const std::vector<OptionSpec> &Specs() {
    static const std::vector<OptionSpec> specs = {
        {"--describe", false, [](Options &o, const std::string &) { o.describe = true; return std::string(); }},
        {"--json", false, [](Options &o, const std::string &) { o.json = true; return std::string(); }},
        {"--plugin", true, [](Options &o, const std::string &v) { o.plugin = v; return std::string(); }},
        {"--help", false, [](Options &o, const std::string &) { o.help = true; return std::string(); }},
        {"-h", false, [](Options &o, const std::string &) { o.help = true; return std::string(); }},
    };
    return specs;
}

} // namespace

std::string ParseOptions(int argc, const char *const *argv, Options &options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_inline_value = false;
        if (arg.rfind("--", 0) == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline_value = true;
            }
        }
        const OptionSpec *spec = nullptr;
        for (const OptionSpec &s : Specs())
            if (arg == s.name) spec = &s;
        if (!spec) {
            if (!arg.empty() && arg[0] == '-') return "unknown option '" + arg + "'";
            return "unexpected argument '" + arg + "'";
        }
        if (spec->takes_value && !has_inline_value) {
            if (i + 1 >= argc) return "option '" + arg + "' needs a value";
            value = argv[++i];
        } else if (!spec->takes_value && has_inline_value) {
            return "option '" + arg + "' takes no value";
        }
        const std::string problem = spec->apply(options, value);
        if (!problem.empty()) return problem;
    }
    if (options.json && !options.describe) return "--json goes with --describe";
    if (!options.describe && !options.help) return "nothing to do (try --describe)";
    return "";
}

const char *UsageText() {
    return "usage: corvane-render --describe [--json] [--plugin PATH]\n"
           "  --describe     print what the host learns from the plug-in\n"
           "  --json         print it as one JSON object\n"
           "  --plugin PATH  the plug-in to load (default: Corvane next to this program)\n";
}

} // namespace corvane_render

// corvane-render's command line.
#pragma once

#include <string>
#include <vector>

namespace corvane_render {

struct Options {
    bool describe = false;
    bool json = false;
    bool help = false;
    std::string plugin; // empty: the plug-in next to the executable
};

// Fills options; on a bad command line returns a one-line message, else "".
std::string ParseOptions(int argc, const char *const *argv, Options &options);

const char *UsageText();

} // namespace corvane_render

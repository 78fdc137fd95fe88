// corvane-render's command line.
#pragma once

#include "corvane_test_host/World.h"

#include <string>
#include <vector>

namespace corvane_render {

struct Options {
    bool describe = false;
    bool json = false;
    bool help = false;
    std::string plugin; // empty: the plug-in next to the executable
    std::vector<std::string> inputs; // none: the built-in sample scene
    std::string output;
    corvane_test::Depth depth = corvane_test::Depth::Bits8;
    std::vector<std::string> params; // NAME=VALUE, checked once the effect has defined them
    int threads = 1;
};

// Fills options; on a bad command line returns a one-line message, else "".
std::string ParseOptions(int argc, const char *const *argv, Options &options);

// The usage, with the parameter names.
std::string UsageText();

} // namespace corvane_render

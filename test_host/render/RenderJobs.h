// corvane-render's main job: every input through the plug-in into a PNG.
#pragma once

#include "Options.h"

#include <ostream>
#include <string>
#include <vector>

namespace corvane_render {

struct Outcome {
    size_t frames = 0;
    std::vector<std::string> failures; // one line per frame that failed, in input order
};

// Reads, renders and writes as options say, on options.threads host threads,
// printing one line to out per file written. Every frame is attempted. Throws
// UsageError for an output place or parameter value it refuses before
// rendering, std::runtime_error when the plug-in cannot be loaded or set up.
Outcome RenderJobs(const Options &options, const std::string &plugin_path, std::ostream &out);

} // namespace corvane_render

// corvane-render's main job: every input through the plug-in into a PNG.
#pragma once

#include "Options.h"

#include <ostream>
#include <string>

namespace corvane_render {

// Reads, renders and writes as options say, on options.threads host threads,
// printing one line per file written. Throws std::runtime_error with a one-line
// message on the first failure (the plug-in is still set down).
void RenderJobs(const Options &options, const std::string &plugin_path, std::ostream &out);

} // namespace corvane_render

// Which picture goes to which output file.
#pragma once

#include <string>
#include <vector>

namespace corvane_render {

struct Job {
    std::string input;  // empty: the built-in sample scene
    std::string output; // PNG file to write
};

// One job per input (or one for the sample scene). With several inputs, output
// is a folder, made if missing, and each result is named after its input; with
// one, output is the file, or a folder (existing, or written with a trailing
// '/') that gets the input's name. Throws std::runtime_error with one line when
// the output place cannot be used or two results would share a name.
std::vector<Job> PlanJobs(const std::vector<std::string> &inputs, const std::string &output);

} // namespace corvane_render

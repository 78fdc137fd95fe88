// Which picture goes to which output file, and what must not be written over.
#pragma once

#include "FileIdentity.h"

#include <string>
#include <vector>

namespace corvane_render {

struct Job {
    std::string input;  // empty: the built-in sample scene
    std::string output; // PNG file to write
};

struct Plan {
    std::vector<Job> jobs;
    std::string folder;         // to make before writing; "" when it exists or none is needed
    std::vector<FileId> inputs; // the inputs' identities, never to be written over
};

// One job per input (or one for the sample scene). With several inputs, output
// is a folder, made if missing, and each result is named after its input; with
// one, output is the file, or a folder (existing, or written with a trailing
// '/') that gets the input's name. Throws UsageError with one line when the
// output place cannot be used, names another format than PNG, is not a regular
// file, is one of the inputs (by device and inode), two results would share
// a name, a result's name is too long for the file system, or the folder it
// goes in cannot be written. Makes nothing.
Plan PlanJobs(const std::vector<std::string> &inputs, const std::string &output);

} // namespace corvane_render

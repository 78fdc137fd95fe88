// Opening a picture the user named, for reading only, refusing anything that is
// not a regular file (a folder, FIFO or device) without blocking on it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace corvane_render {

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Throws std::runtime_error with one line ("cannot read 'x': ...").
File OpenInputFile(const std::string &path);

} // namespace corvane_render

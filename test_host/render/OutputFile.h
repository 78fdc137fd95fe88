// Writing an output file so that nothing is lost on a failure: the bytes go to
// a temporary file in the target's folder, are synced, and only then renamed
// over the target. A failed write leaves the old file as it was and no partial
// file behind.
#pragma once

#include "FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace corvane_render {

// How the bytes reach the temporary file; tests swap in one that fails.
using WriteFunction = ssize_t (*)(int fd, const void *data, size_t size);

// Refuses (std::runtime_error, one line) a target that is not a regular file or
// is one of the files in keep (the inputs); the new file gets the old file's
// permissions, or the usual ones for a new file.
void ReplaceFile(const std::string &path, const std::vector<uint8_t> &bytes, const std::vector<FileId> &keep,
                 WriteFunction write = ::write);

// The process's file-creation mask, read once; call before starting threads.
mode_t CreationMask();

} // namespace corvane_render

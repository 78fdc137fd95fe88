// Which file a path names: device and inode, whatever the spelling, links
// included. Two paths name the same file when their identities are equal.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace corvane_render {

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &o) const { return device == o.device && inode == o.inode; }
};

// The file path leads to, following symbolic links; none when it does not exist.
std::optional<FileId> IdentityOf(const std::string &path);

bool Contains(const std::vector<FileId> &ids, const FileId &id);

} // namespace corvane_render

/*
 * Identifies a path's file by stat's device and inode, following symbolic links; a failing stat
 * yields none. Contains searches linearly.
 */
#include "FileIdentity.h"

#include <algorithm>
#include <sys/stat.h>

namespace corvane_render {

std::optional<FileId> IdentityOf(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

bool Contains(const std::vector<FileId> &ids, const FileId &id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace corvane_render

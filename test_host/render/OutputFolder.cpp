/*
 * Makes an output folder and its missing parents, remembering which ones it made so that
 * RemoveMade, and the destructor, can remove them again, innermost first.
 */
#include "OutputFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane_render {

namespace fs = std::filesystem;

OutputFolder::OutputFolder(const std::string &folder) {
    if (folder.empty()) return;
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::vector<fs::path> missing; // innermost first
    std::error_code ec;
    // Walks up to the first existing ancestor or the root: for "out/a/b" with only "out" present,
    // missing holds "out/a/b" then "out/a".
    for (fs::path p = trimmed; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            const std::string why = std::strerror(errno);
            RemoveMade();
            throw std::runtime_error("cannot make folder '" + folder + "': " + why);
        }
        made_.push_back(it->string());
    }
}

OutputFolder::~OutputFolder() { RemoveMade(); }

void OutputFolder::RemoveMade() {
    // rmdir leaves a folder that holds anything.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (::rmdir(it->c_str()) != 0) break;
    made_.clear();
}

} // namespace corvane_render

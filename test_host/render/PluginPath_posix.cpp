/*
 * Resolves /proc/self/exe and puts the plug-in's name beside the executable. Falls back to the
 * bare file name when the link cannot be read.
 */
#include "PluginPath.h"

#include <unistd.h>

namespace corvane_render {

std::string PluginNextToExecutable() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return "Corvane.so";
    std::string exe(path, size_t(n));
    const size_t slash = exe.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/Corvane.so";
}

} // namespace corvane_render

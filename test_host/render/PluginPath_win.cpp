#include "PluginPath.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace corvane_render {

std::string PluginNextToExecutable() {
    char path[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A result that fills the buffer means the path was cut short, so the bare file name is used
    // instead. That bare name is also the result when the call fails.
    if (n == 0 || n >= sizeof(path)) return "Corvane.aex";
    const std::string exe(path, n);
    const size_t slash = exe.find_last_of("\\/");
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "\\Corvane.aex";
}

} // namespace corvane_render

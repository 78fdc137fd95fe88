/*
 * Opens a plug-in with LoadLibraryEx on Windows and wraps the module, so symbol lookups go through
 * GetProcAddress and the module is freed when the wrapper is destroyed. A failed load becomes an
 * exception carrying the system's message text.
 */
#include "corvane_test_host/PluginLibrary.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

namespace corvane_test {
namespace {

class WinLibrary final : public PluginLibrary {
public:
    explicit WinLibrary(HMODULE module) : module_(module) {}
    ~WinLibrary() override { FreeLibrary(module_); }
    WinLibrary(const WinLibrary &) = delete;
    WinLibrary &operator=(const WinLibrary &) = delete;
    void *Symbol(const char *name) const override {
        return reinterpret_cast<void *>(GetProcAddress(module_, name));
    }

private:
    HMODULE module_;
};

// The system allocates the message buffer itself; if it yields no text, the numeric code is used
// instead, and any trailing carriage returns and line feeds are trimmed.
std::string SystemMessage(DWORD code) {
    char *text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    // The text is copied into the string before LocalFree releases the system buffer.
    std::string message = n > 0 && text ? std::string(text, n) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message;
}

} // namespace

std::unique_ptr<PluginLibrary> OpenPluginLibrary(const std::string &path) {
    // The plug-in's own folder is searched for anything it loads, as a host does.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) throw std::runtime_error("cannot load plug-in " + path + ": " + SystemMessage(GetLastError()));
    return std::make_unique<WinLibrary>(module);
}

} // namespace corvane_test

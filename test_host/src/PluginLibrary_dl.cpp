/*
 * Opens a plug-in with dlopen on POSIX systems and wraps the handle, so symbol lookups go through
 * dlsym and the library is closed when the wrapper is destroyed.
 */
#include "corvane_test_host/PluginLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

namespace corvane_test {
namespace {

class DlLibrary final : public PluginLibrary {
public:
    explicit DlLibrary(void *handle) : handle_(handle) {}
    // Copying is deleted, so only one owner ever calls dlclose on the handle.
    ~DlLibrary() override { dlclose(handle_); }
    DlLibrary(const DlLibrary &) = delete;
    DlLibrary &operator=(const DlLibrary &) = delete;
    void *Symbol(const char *name) const override { return dlsym(handle_, name); }

private:
    void *handle_;
};

} // namespace

std::unique_ptr<PluginLibrary> OpenPluginLibrary(const std::string &path) {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at
    // first call; RTLD_LOCAL keeps the plug-in's symbols out of the global namespace.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        throw std::runtime_error("cannot load plug-in " + path + ": " + (why ? why : "unknown error"));
    }
    return std::make_unique<DlLibrary>(handle);
}

} // namespace corvane_test

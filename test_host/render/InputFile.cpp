#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane_render {
namespace {

[[noreturn]] void CannotRead(const std::string &path, const std::string &why) {
    throw std::runtime_error("cannot read '" + path + "': " + why);
}

std::string KindProblem(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return S_ISREG(mode) ? "" : "not a regular file";
}

} // namespace

File OpenInputFile(const std::string &path) {
    // Judged before opening, since opening some devices acts on them; judged
    // again on what was opened, in case the name changed hands in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) CannotRead(path, std::strerror(errno));
    if (const std::string kind = KindProblem(st.st_mode); !kind.empty()) CannotRead(path, kind);
    // Non-blocking, so a FIFO put in its place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) CannotRead(path, std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        const std::string kind = KindProblem(st.st_mode);
        ::close(fd);
        CannotRead(path, kind.empty() ? std::string("cannot be opened as a regular file") : kind);
    }
    File file(::fdopen(fd, "rb"));
    if (!file) {
        const int e = errno;
        ::close(fd);
        CannotRead(path, std::strerror(e));
    }
    return file;
}

} // namespace corvane_render

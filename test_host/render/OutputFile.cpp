/*
 * Replaces a file without leaving it half written. ReplaceFile checks the target, writes the bytes
 * to a TempFile beside it, copies the old permissions, syncs and closes, checks the target again
 * and renames the temporary over it, then syncs the folder. TempFile unlinks its file on any early
 * exit unless Keep was called after the rename. Each failure throws std::runtime_error naming the
 * path and the reason.
 */
#include "OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace corvane_render {
namespace {

[[noreturn]] void CannotWrite(const std::string &path, const std::string &why) {
    throw std::runtime_error("cannot write '" + path + "': " + why);
}

// "out.png" gives ".", "/out.png" gives "/", "a/b/out.png" gives "a/b". The temporary shares the
// target's folder so the rename stays on one file system.
std::string FolderOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary file: closed, and removed unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string &folder) : name_(folder + "/.corvane-render-XXXXXX") {
        // mkstemp fills in the six X's of name_ in place and creates the file exclusively; on
        // failure fd_ is -1 and errno holds the reason, which ReplaceFile reports.
        fd_ = ::mkstemp(name_.data());
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(name_.c_str());
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    int fd() const { return fd_; }
    const std::string &name() const { return name_; }
    int Close() {
        const int result = ::close(fd_);
        // fd_ becomes -1 even when close fails, so the destructor does not close it a second time.
        fd_ = -1;
        return result;
    }
    void Keep() { kept_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool kept_ = false;
};

// Checks what is at path now; gives its permissions when it is a regular file.
mode_t CheckTarget(const std::string &path, const std::vector<FileId> &keep) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) CannotWrite(path, std::strerror(errno));
        // A missing target is allowed and gets 0666 less the creation mask, for example 0644 under
        // a mask of 022.
        return 0666 & ~CreationMask();
    }
    // lstat does not follow links, so a link is refused here instead of being written through.
    if (S_ISLNK(st.st_mode)) CannotWrite(path, "it is a symbolic link, not a regular file");
    if (!S_ISREG(st.st_mode)) CannotWrite(path, "not a regular file");
    // Same device and inode means the same file, even when it is reached by another name or a hard
    // link.
    if (Contains(keep, FileId{st.st_dev, st.st_ino})) CannotWrite(path, "it is one of the inputs");
    return st.st_mode & 07777;
}

void WriteAll(const std::string &path, int fd, const std::vector<uint8_t> &bytes, WriteFunction write) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop resumes at done, retries on EINTR,
        // and treats a zero-byte write as a full disk.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) CannotWrite(path, std::strerror(errno));
        if (n == 0) CannotWrite(path, std::strerror(ENOSPC));
        done += size_t(n);
    }
}

} // namespace

mode_t CreationMask() {
    static const mode_t mask = [] {
        // umask can only be read by setting it, so it is set to 022 and put straight back; the
        // static lambda runs once per process.
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

void ReplaceFile(const std::string &path, const std::vector<uint8_t> &bytes, const std::vector<FileId> &keep,
                 WriteFunction write) {
    const mode_t mode = CheckTarget(path, keep);
    TempFile temp(FolderOf(path));
    if (temp.fd() < 0) CannotWrite(path, std::strerror(errno));
    WriteAll(path, temp.fd(), bytes, write);
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0 || temp.Close() != 0)
        CannotWrite(path, std::strerror(errno));
    CheckTarget(path, keep); // it may have changed while the bytes were written
    if (::rename(temp.name().c_str(), path.c_str()) != 0) CannotWrite(path, std::strerror(errno));
    // From here the file belongs at path, so the destructor must not unlink it.
    temp.Keep();
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened, the sync is skipped; the new file is already in place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace corvane_render

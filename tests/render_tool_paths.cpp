// Where corvane-render may write: never over an input, whatever the path's
// spelling; never into a FIFO or device; and a failed write leaves the old
// file whole. Every test compares checksums of the folder's files before and after.
#include "FileIdentity.h"
#include "OutputFile.h"
#include "PngWrite.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

using namespace render_tool_test;

namespace {

// Seeds 1 and 2 give Pattern the first arguments 17 and 18, so the two inputs are written from
// different arguments at the same 8 by 8 size.
void Picture(const std::string &path, int seed) {
    corvane_render::WritePng(path, Pattern(16 + seed, 8, 8));
}

// One refused run: arrange runs after a.png and b.png exist and before the checksums are taken,
// args is the tool's command line relative to the scratch folder, and exit_code and message are
// the expected status and the stderr text after the "corvane-render: " prefix.
struct RefusedCase {
    const char *name;
    std::function<void(const ScratchDir &)> arrange;
    const char *args;
    int exit_code;
    const char *message;
};

// Refused outputs expect status 2 and an unreadable input expects 1; the two device cases need no
// arrangement because their paths are absolute and outside the scratch folder.
const RefusedCase kRefused[] = {
    {"HardLinkToTheInput", [](const ScratchDir &d) { ASSERT_EQ(::link((d / "a.png").c_str(), (d / "out.png").c_str()), 0); },
     "a.png -o out.png", 2, "output 'out.png' would overwrite input 'a.png'"},
    {"HardLinkToAnotherInputInABatch",
     [](const ScratchDir &d) {
         // outs/a.png is the batch output named after a.png but linked to b.png, so the clash is
         // with a different input than the one it is named after.
         std::filesystem::create_directory(d / "outs");
         ASSERT_EQ(::link((d / "b.png").c_str(), (d / "outs/a.png").c_str()), 0);
     },
     "a.png b.png -o outs", 2, "output 'outs/a.png' would overwrite input 'b.png'"},
    {"SymbolicLinkToTheInput", [](const ScratchDir &d) { ASSERT_EQ(::symlink("a.png", (d / "out.png").c_str()), 0); },
     "a.png -o out.png", 2, "output 'out.png' is a symbolic link, not a regular file"},
    {"InputThroughASymbolicLink", [](const ScratchDir &d) { ASSERT_EQ(::symlink("a.png", (d / "link.png").c_str()), 0); },
     "link.png -o a.png", 2, "output 'a.png' would overwrite input 'link.png'"},
    {"FifoAsOutput", [](const ScratchDir &d) { ASSERT_EQ(::mkfifo((d / "pipe.png").c_str(), 0600), 0); },
     "a.png -o pipe.png", 2, "output 'pipe.png' is not a regular file"},
    {"FifoAsInput", [](const ScratchDir &d) { ASSERT_EQ(::mkfifo((d / "pipe.png").c_str(), 0600), 0); },
     "pipe.png -o out.png", 1, "cannot read 'pipe.png': it is a FIFO, not a regular file"},
    {"DeviceAsOutput", [](const ScratchDir &) {}, "a.png -o /dev/full", 2, "output '/dev/full' is not a regular file"},
    {"StandardOutputAsOutput", [](const ScratchDir &) {}, "a.png -o /dev/stdout", 2,
     "output '/dev/stdout' is a symbolic link, not a regular file"},
};

// Test listings show the case's name, not its bytes.
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RenderToolPaths : public ::testing::TestWithParam<RefusedCase> {};

// Two pictures, then the case's own links or FIFO, then the baseline, so the baseline already
// holds everything arrange made.
TEST_P(RenderToolPaths, RefusedAndEveryFileKept) {
    const RefusedCase &c = GetParam();
    ScratchDir dir;
    Picture(dir / "a.png", 1);
    Picture(dir / "b.png", 2);
    c.arrange(dir);
    // Taken after arrange: any file the run writes, replaces or removes changes this result.
    const auto before = Checksums(dir.path());
    const ToolRun run = RunTool(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // The whole of stderr must be exactly this one line, so any extra diagnostic fails the case.
    EXPECT_EQ(run.err, std::string("corvane-render: ") + c.message + "\n");
    EXPECT_EQ(Checksums(dir.path()), before);
    // Only the batch case makes outs, where the hard link is the one file; a second entry would be
    // an output written beside it.
    if (std::filesystem::exists(dir / "outs")) {
        EXPECT_EQ(Checksums(dir / "outs").size(), 1u);
    }
}

// Cases are named by RefusedCase::name, which holds only letters, as test names require.
INSTANTIATE_TEST_SUITE_P(Cases, RenderToolPaths, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// A disk that fills after a few bytes.
ssize_t WriteUntilFull(int fd, const void *data, size_t size) {
    // The budget is shared across calls on a thread: 100 bytes pass in total, the next call fails
    // with ENOSPC and resets the count, so a later ReplaceFile starts afresh. With 5000 bytes, the
    // first call writes 100 and the second fails.
    static thread_local size_t written = 0;
    if (written >= 100) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    // Caps each call at what is left of the 100 bytes.
    const size_t n = std::min<size_t>(size, 100 - written);
    written += n;
    return ::write(fd, data, n);
}

TEST(RenderToolOutputFile, FailedWriteLeavesTheOldFileAndNoOther) {
    ScratchDir dir;
    Picture(dir / "out.png", 1);
    const auto before = Checksums(dir.path());
    const std::vector<uint8_t> bytes(5000, 7);
    try {
        // The empty braces are an empty set of kept identities; the last argument replaces the
        // write call.
        corvane_render::ReplaceFile(dir / "out.png", bytes, {}, WriteUntilFull);
        FAIL() << "wrote onto a full disk";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "cannot write '" + (dir / "out.png") + "': No space left on device");
    }
    // Whole-folder checksums show the old out.png intact and no temporary file left behind.
    EXPECT_EQ(Checksums(dir.path()), before);
    // The same call with the normal writer must now succeed, so the failed attempt left nothing in
    // the way.
    corvane_render::ReplaceFile(dir / "out.png", bytes, {});
    EXPECT_EQ(ReadBytes(dir / "out.png"), bytes);
    // Exactly one file remains, so the replacement left no extra file behind.
    EXPECT_EQ(Checksums(dir.path()).size(), 1u);
}

// twin.png is a hard link to in.png: keeping in.png's identity must stop a write through the other
// name.
TEST(RenderToolOutputFile, NeverReplacesAKeptFile) {
    ScratchDir dir;
    Picture(dir / "in.png", 1);
    ASSERT_EQ(::link((dir / "in.png").c_str(), (dir / "twin.png").c_str()), 0);
    const auto before = Checksums(dir.path());
    EXPECT_THROW(corvane_render::ReplaceFile(dir / "twin.png", {1, 2, 3}, {*corvane_render::IdentityOf(dir / "in.png")}),
                 std::runtime_error);
    EXPECT_EQ(Checksums(dir.path()), before);
}

// A new file gets 0666 less the creation mask, 0644 under a mask of 022; a replaced file keeps the
// mode it had, here 0640, instead of being reset.
TEST(RenderToolOutputFile, NewFileGetsTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
    ScratchDir dir;
    corvane_render::ReplaceFile(dir / "new.png", {1}, {});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~corvane_render::CreationMask());
    ASSERT_EQ(::chmod((dir / "new.png").c_str(), 0640), 0);
    corvane_render::ReplaceFile(dir / "new.png", {2}, {});
    ASSERT_EQ(::stat((dir / "new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A private mount namespace, so a tmpfs made for a test goes with its process.
bool CanMountPrivately() {
    // Succeeds only if a new mount namespace can be made and a tmpfs mounted in it; the mount ends
    // with that shell, and all output is discarded.
    return std::system("unshare -m sh -c 'mount -t tmpfs tmpfs /mnt' >/dev/null 2>&1") == 0;
}

// A real full disk: a 64 KB tmpfs that the sample scene's PNG does not fit.
TEST(RenderToolOutputFile, FullDiskLeavesTheOldFileAndNoOther) {
    if (!CanMountPrivately()) GTEST_SKIP() << "no private mounts here";
    ScratchDir dir;
    Picture(dir / "old.png", 1);
    std::filesystem::create_directory(dir / "disk");
    // The prefix mounts a 64 KB tmpfs on disk, copies old.png onto it, runs the tool as "$0" "$@",
    // keeps its status, lists disk into a file outside the tmpfs, adds "same" if disk/old.png
    // still matches, and exits with the tool's status.
    const ToolRun run = RunTool(dir, "-o disk/old.png",
                                "unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs disk && cp old.png disk/ && "
                                "\"$0\" \"$@\"; s=$?; ls -A disk >listing; cmp -s old.png disk/old.png && echo same >>listing; exit $s'");
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find("corvane-render: cannot write 'disk/old.png': No space left on device\n"), std::string::npos)
        << run.err;
    // Only old.png listed and "same" appended: the failed write left the old file whole and no
    // other file.
    EXPECT_EQ(ReadBytes(dir / "listing"), std::vector<uint8_t>({'o', 'l', 'd', '.', 'p', 'n', 'g', '\n', 's', 'a', 'm', 'e', '\n'}));
}

// Read-only for root too: a read-only bind mount in a private namespace.
// Found before rendering, not when the frame is written.
TEST(RenderToolOutputFile, ReadOnlyFolderLeavesEverythingAsItWas) {
    ScratchDir dir;
    Picture(dir / "a.png", 1);
    std::filesystem::create_directory(dir / "ro");
    Picture(dir / "ro/a.png", 2);
    const auto before = Checksums(dir / "ro");
    std::string prefix;
    // Permission bits do not stop root, so as root a read-only bind mount is used instead; it
    // needs private mounts or the test is skipped.
    if (::geteuid() == 0) {
        if (!CanMountPrivately()) GTEST_SKIP() << "no private mounts here";
        // Binds ro onto itself, remounts that bind read-only, then execs the tool inside the
        // namespace.
        prefix = "unshare -m sh -c 'mount --bind ro ro && mount -o remount,bind,ro ro && exec \"$0\" \"$@\"'";
    } else {
        // Read and search without write: ro/a.png can be read but nothing can be created or
        // renamed in ro.
        std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const ToolRun run = RunTool(dir, "a.png -o ro/a.png", prefix);
    // Refused before anything is rendered: no context was started.
    EXPECT_EQ(run.exit_code, 2) << run.err;
    // rfind at position 0 is a starts-with test; the reason after the parenthesis differs between
    // the two setups.
    EXPECT_EQ(run.err.rfind("corvane-render: cannot write 'ro/a.png': folder 'ro' is not writable (", 0), 0u) << run.err;
    // No mention of OpenGL means the refusal came before any rendering context was started.
    EXPECT_EQ(run.err.find("OpenGL"), std::string::npos) << run.err;
    EXPECT_EQ(Checksums(dir / "ro"), before);
}

} // namespace

// corvane-render started with standard descriptors closed: their numbers stay
// taken, so no file opened later gets one and receives the tool's output.
#include "PngWrite.h"
#include "StandardDescriptors.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace render_tool_test;

namespace {

// In a child, so that the test program's own descriptors stay as they are.
int ChildWithClosed(int fd) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fd);
        corvane_render::HoldStandardDescriptors();
        const int opened = ::open("/dev/zero", O_RDONLY);
        if (opened == fd) ::_exit(1);
        if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY) ::_exit(2);
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(RenderToolDescriptors, AClosedOneIsHeldReadOnlyAndNoFileTakesIt) {
    for (int fd = 0; fd <= 2; ++fd) EXPECT_EQ(ChildWithClosed(fd), 0) << "descriptor " << fd << " (1: a file took it)";
}

// The frames are the same as with a standard output, and the closed one is reported.
TEST(RenderToolDescriptors, ClosedStandardOutputIsReportedAndEveryFrameWritten) {
    ScratchDir dir;
    std::string inputs;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "f" + std::to_string(i) + ".png";
        corvane_render::WritePng(dir / name, Pattern(24 + i, 16, 8));
        inputs += name + " ";
    }
    ASSERT_EQ(RunTool(dir, inputs + "-o reference").exit_code, 0);
    const ToolRun run = RunTool(dir, inputs + "--threads 4 -o outs", "sh -c '\"$0\" \"$@\" >&-'");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(ToolLines(run.err), std::vector<std::string>{"corvane-render: cannot write to standard output"});
    EXPECT_EQ(Checksums(dir / "outs"), Checksums(dir / "reference"));
}

} // namespace

// corvane-render's memory budget: the control group's limit as the kernel
// shows it, how many render threads the largest frames allow, and a frame
// that alone cannot fit refused before it is read.
#include "MemoryBudget.h"
#include "MemoryNeeds.h"
#include "render_tool_files.h"

#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace render_tool_test;
using corvane_render::kNoLimit;

namespace {

// self is the text of the process's cgroup file. files are written under a scratch folder that is
// passed to CgroupHeadroom as the root. headroom is the expected free memory, or kNoLimit.
struct CgroupCase {
    const char *name;
    const char *self; // /proc/self/cgroup
    std::vector<std::pair<std::string, std::string>> files; // under the mount, and their text
    uint64_t headroom;
};

// The cases show the following behaviour. The headroom is the smallest of the group's and its
// ancestors' limit minus usage: outer 500 - 450 = 50 wins over an unlimited inner group. A group
// path absent under the root falls back to the root's own files. On v1 the memory controller's
// line selects the memory/ subfolder, and a huge limit counts as no limit. Usage above the limit
// gives 0 rather than wrapping.
const CgroupCase kCgroupCases[] = {
    {"V2LimitLessUsage", "0::/batch\n", {{"batch/memory.max", "1000\n"}, {"batch/memory.current", "300\n"}}, 700},
    {"V2NoLimit", "0::/batch\n", {{"batch/memory.max", "max\n"}, {"batch/memory.current", "300\n"}}, kNoLimit},
    {"V2ParentLimitHolds",
     "0::/outer/inner\n",
     {{"outer/inner/memory.max", "max\n"},
      {"outer/inner/memory.current", "100\n"},
      {"outer/memory.max", "500\n"},
      {"outer/memory.current", "450\n"}},
     50},
    {"V2NamespaceRootIsTheGroup", "0::/not/seen/here\n", {{"memory.max", "800\n"}, {"memory.current", "200\n"}}, 600},
    {"V1MemoryHierarchy",
     "4:memory:/jobs/one\n3:cpu,cpuacct:/jobs/one\n0::/\n",
     {{"memory/jobs/one/memory.limit_in_bytes", "2000\n"}, {"memory/jobs/one/memory.usage_in_bytes", "500\n"}},
     1500},
    {"V1UnlimitedIsAHugeNumber",
     "4:memory:/\n",
     {{"memory/memory.limit_in_bytes", "9223372036854771712\n"}, {"memory/memory.usage_in_bytes", "5\n"}},
     kNoLimit},
    {"UsageOverTheLimitLeavesNothing", "0::/g\n", {{"g/memory.max", "100\n"}, {"g/memory.current", "130\n"}}, 0},
};

void PrintTo(const CgroupCase &c, std::ostream *os) { *os << c.name; }

class RenderToolCgroup : public ::testing::TestWithParam<CgroupCase> {};

TEST_P(RenderToolCgroup, HeadroomUnderTheGroupsLimit) {
    const CgroupCase &c = GetParam();
    ScratchDir root;
    for (const auto &[path, text] : c.files) {
        // Each file's parent folders are made first, so nested group paths such as outer/inner
        // exist before the text is written.
        std::filesystem::create_directories(std::filesystem::path(root / path).parent_path());
        WriteText(root / path, text);
    }
    EXPECT_EQ(corvane_render::CgroupHeadroom(c.self, root.path()), c.headroom);
}

INSTANTIATE_TEST_SUITE_P(Files, RenderToolCgroup, ::testing::ValuesIn(kCgroupCases),
                         [](const ::testing::TestParamInfo<CgroupCase> &info) { return std::string(info.param.name); });

// The cases imply the rule: n threads fit when the n largest needs plus n thread costs fit the
// budget, capped at requested and never below 1. For "threads cost too", 2 threads need 1 + 1 +
// 2*kThread, exactly the budget, and a third needs another kThread plus 1.
TEST(RenderToolMemory, ThreadsAsManyAsTheLargestFramesFit) {
    constexpr uint64_t kGB = 1000000000, kThread = corvane_render::kRenderThreadBytes;
    const struct {
        const char *name;
        std::vector<uint64_t> needs;
        uint64_t budget;
        size_t requested, threads;
    } cases[] = {
        {"all fit", {kGB, kGB, kGB}, 10 * kGB, 8, 3},
        {"no more than asked", {kGB, kGB, kGB}, 10 * kGB, 2, 2},
        {"the largest decide", {4 * kGB, 4 * kGB, 1, 1, 1}, 8 * kGB + 2 * kThread + 1000, 8, 2},
        {"small frames fill what is left", {4 * kGB, 1, 1}, 5 * kGB, 8, 3},
        {"one even when none fits", {4 * kGB}, kGB, 8, 1},
        {"threads cost too", {1, 1, 1, 1}, 2 * kThread + 2, 8, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(corvane_render::RenderThreadCount(c.needs, c.budget, c.requested), c.threads) << c.name;
}

// Under an address-space limit a 6000x6000 frame cannot fit: it is refused
// with its estimate before its pixels, of which this file has none, are read.
TEST(RenderToolMemory, FrameThatAloneCannotFitIsRefusedBeforeItIsRead) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#else
    // The IDAT holds three bytes that are not a zlib stream, so the tool can only give the
    // expected refusal if it refuses from the header.
    ScratchDir dir;
    std::vector<uint8_t> png = PngSignature();
    AppendChunk(png, "IHDR", Ihdr(6000, 6000, 8, PNG_COLOR_TYPE_RGB));
    AppendChunk(png, "IDAT", {1, 2, 3}); // not even compressed data
    AppendChunk(png, "IEND", {});
    WriteBytes(dir / "large.png", png);
    // prlimit caps the tool's address space, so the run is refused on that limit.
    const ToolRun run = RunTool(dir, "large.png -o out.png", "prlimit --as=3221225472");
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::vector<std::string> lines = ToolLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // The expected figure is computed with the tool's own FrameNeed and thread cost plus the same
    // Gigabytes formatting, so the test follows the estimate.
    const std::string need = corvane_render::Gigabytes(
        corvane_render::FrameNeed(6000, 6000, corvane_test::Depth::Bits8) + corvane_render::kRenderThreadBytes);
    // The amount free depends on the machine, so only the start of the message and its closing
    // phrase are checked.
    EXPECT_EQ(lines[0].rfind("corvane-render: 'large.png': a 6000x6000 8-bit frame needs about " + need +
                                 ", more than the ",
                             0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(" of memory free for frames here"), std::string::npos) << lines[0];
    // No output file exists, which shows the refusal came before anything was written.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
#endif
}

} // namespace

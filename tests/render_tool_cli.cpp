// corvane-render run as a process: its error paths and the files it writes.
#include "ImageRead.h"
#include "PngWrite.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using render_tool_test::ScratchDir;

namespace {

struct ToolRun {
    int exit_code = -1;
    std::string out, err;
};

std::string Slurp(const std::string &path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs corvane-render with args (shell words) in folder dir.
ToolRun RunTool(const ScratchDir &dir, const std::string &args) {
    const std::string command = "cd '" + dir.path() + "' && '" CORVANE_RENDER_PATH "' " + args + " >'" +
                                (dir / ".out") + "' 2>'" + (dir / ".err") + "' </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Slurp(dir / ".out");
    run.err = Slurp(dir / ".err");
    std::filesystem::remove(dir / ".out");
    std::filesystem::remove(dir / ".err");
    return run;
}

void ExpectPng(const std::string &path, int width, int height, int bits) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const corvane_render::Image image = corvane_render::ReadImage(path);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.bits, bits);
}

TEST(RenderToolCli, BadInputIsOneLineAndNonZeroExit) {
    ScratchDir dir;
    render_tool_test::WriteText(dir / "notes.txt", "not a picture");
    render_tool_test::WriteText(dir / "plain", "a file, not a folder");
    std::filesystem::create_directory(dir / "folder");
    const unsigned char px[] = {0, 255, 0};
    render_tool_test::WritePng8(dir / "a.png", 1, 1, 3, px);
    corvane_render::WritePng(dir / "cut.png", render_tool_test::Pattern(64, 64, 8));
    std::filesystem::resize_file(dir / "cut.png", 80); // the header survives, the pixels do not
    std::filesystem::create_directory(dir / "other");
    render_tool_test::WritePng8(dir / "other/a.png", 1, 1, 3, px);
    const struct {
        std::string args, message;
    } cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"", "no output given (use -o OUTPUT; see --help)"},
        {"a.png", "no output given (use -o OUTPUT; see --help)"},
        {"-o", "option '-o' needs a value"},
        {"-o x.png --depth 12", "--depth must be 8, 16 or 32, not '12'"},
        {"-o x.png --depth=float", "--depth must be 8, 16 or 32, not 'float'"},
        {"-o x.png --threads 0", "--threads must be a whole number from 1 to 1024, not '0'"},
        {"-o x.png --threads -3", "--threads must be a whole number from 1 to 1024, not '-3'"},
        {"-o x.png --threads two", "--threads must be a whole number from 1 to 1024, not 'two'"},
        {"missing.png -o x.png", "cannot read 'missing.png': No such file or directory"},
        {"notes.txt -o x.png", "'notes.txt' is not a PNG or JPEG image we can read"},
        {"cut.png -o x.png", "'cut.png' is not a PNG or JPEG image we can read ("},
        {"folder -o x.png", "cannot read 'folder': it is a folder"},
        {"-o x.png --param bogus=1", "unknown parameter 'bogus' (see --help for the names)"},
        {"-o x.png --param threshold=150", "threshold=150: out of range 0 to 100"},
        {"-o x.png --param key_color=green", "key_color=green: expected a colour #RRGGBB or #RRGGBBAA"},
        {"-o x.png --param show_mask=maybe", "show_mask=maybe: expected on/off, true/false or 1/0"},
        {"-o x.png --param connection_type=Ring",
         "connection_type=Ring: expected one of Sequential, Star, Full, MST or a number 1 to 4"},
        {"-o x.png --param box_group_start=on", "'box_group_start' is a group marker, not a setting"},
        {"-o x.png --param threshold", "--param expects NAME=VALUE, got 'threshold'"},
        {"-o no/such/folder/x.png", "cannot write 'no/such/folder/x.png': folder 'no/such/folder' does not exist"},
        {"-o plain/x.png", "cannot write 'plain/x.png': 'plain' is not a folder"},
        {"-o /proc/corvane-render-test.png", "cannot write '/proc/corvane-render-test.png': No such file or directory"},
        {"a.png a.png -o plain", "output 'plain' is a file, not a folder"},
        {"a.png other/a.png -o outs", "inputs 'a.png' and 'other/a.png' would both be written to a.png"},
        {"a.png -o ./a.png", "output './a.png' would overwrite input 'a.png'"},
        {"other/a.png -o other", "output 'other/a.png' would overwrite input 'other/a.png'"},
        {"-o x.png --plugin /no/such/plugin.so", "/no/such/plugin.so"},
        {"--describe a.png", "--describe takes no inputs, output or parameters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = RunTool(dir, c.args);
        EXPECT_NE(run.exit_code, 0);
        EXPECT_LT(run.exit_code, 128); // no crash
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // one line
        EXPECT_EQ(run.err.rfind("corvane-render: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

TEST(RenderToolCli, HelpNamesTheSampleScene) {
    ScratchDir dir;
    const ToolRun run = RunTool(dir, "--help");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("usage: corvane-render [INPUT ...] -o OUTPUT"), std::string::npos);
    EXPECT_NE(run.out.find("sample"), std::string::npos);
    EXPECT_NE(run.out.find("arrows_filled"), std::string::npos);
}

// The render pipeline's pixels are checked where it is built; here the files' shape.
TEST(RenderToolCli, SampleSceneAtEachDepth) {
    ScratchDir dir;
    const struct {
        const char *depth;
        int bits;
    } cases[] = {{"8", 8}, {"16", 16}, {"32", 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string name = std::string("sample") + c.depth + ".png";
        const ToolRun run = RunTool(dir, "-o " + name + " --depth " + c.depth);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("wrote " + name + " (960x540"), std::string::npos) << run.out;
        ExpectPng(dir / name, 960, 540, c.bits);
    }
}

TEST(RenderToolCli, OneInputToAFileOrIntoAFolder) {
    ScratchDir dir;
    corvane_render::WritePng(dir / "in16.png", render_tool_test::Pattern(40, 24, 16));
    ASSERT_EQ(RunTool(dir, "in16.png -o result.png --param threshold=30 --param connection_type=MST").exit_code, 0);
    ExpectPng(dir / "result.png", 40, 24, 8);
    std::filesystem::create_directory(dir / "renders");
    ASSERT_EQ(RunTool(dir, "in16.png -o renders --depth 16").exit_code, 0);
    ExpectPng(dir / "renders/in16.png", 40, 24, 16);
    ASSERT_EQ(RunTool(dir, "-o fresh/").exit_code, 0); // the sample, into a folder made for it
    ExpectPng(dir / "fresh/sample.png", 960, 540, 8);
}

TEST(RenderToolCli, SeveralInputsOnSeveralThreadsGiveOneOutputEach) {
    ScratchDir dir;
    std::vector<unsigned char> rgb(33 * 21 * 3, 90);
    render_tool_test::WriteJpeg(dir / "c.jpg", 33, 21, 3, rgb.data());
    corvane_render::WritePng(dir / "b.png", render_tool_test::Pattern(17, 9, 8));
    std::string args;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + ".png";
        corvane_render::WritePng(dir / name, render_tool_test::Pattern(20 + i, 10 + i, i % 2 ? 16 : 8));
        args += name + " ";
    }
    const ToolRun run = RunTool(dir, args + "c.jpg b.png --threads 4 --depth 32 -o out/frames");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (int i = 0; i < 6; ++i) ExpectPng(dir / ("out/frames/f" + std::to_string(i) + ".png"), 20 + i, 10 + i, 16);
    ExpectPng(dir / "out/frames/c.png", 33, 21, 16);
    ExpectPng(dir / "out/frames/b.png", 17, 9, 16);
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "out/frames")) files += entry.is_regular_file();
    EXPECT_EQ(files, 8u);
    // One "wrote" line a frame; the OpenGL start-up reports share standard output.
    size_t wrote = 0;
    for (size_t at = run.out.find("wrote "); at != std::string::npos; at = run.out.find("wrote ", at + 1)) ++wrote;
    EXPECT_EQ(wrote, 8u);
}

} // namespace

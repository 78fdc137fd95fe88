// The effect built over the macOS layer (and the stand-in AppKit/CGL) renders
// exactly what the Linux build renders, and prints the macOS build's
// diagnostics. Each build runs in a process of its own (mac_plugin_frames).
#include <gtest/gtest.h>

#include "AE_Host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Three render threads, each with its render context, and the process-wide one.
constexpr int kContextStarts = 1 + 3;

struct Record {
    int32_t preRender = 0, render = 0;
    std::vector<uint8_t> pixels;
};

struct BuildRun {
    int status = -1;
    std::string output; // the plug-in's standard output
    std::vector<Record> records;
};

BuildRun RunFrames(const char *plugin, const std::string &name)
{
    BuildRun run;
    const std::string file = ::testing::TempDir() + "mac_plugin_" + name + ".raw";
    const std::string command = std::string("'") + MAC_PLUGIN_FRAMES + "' '" + plugin + "' '" + file + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    run.status = pclose(pipe);

    std::ifstream in(file, std::ios::binary);
    int32_t header[3];
    while (in.read(reinterpret_cast<char *>(header), sizeof header)) {
        Record record{header[0], header[1], std::vector<uint8_t>(size_t(header[2]))};
        in.read(reinterpret_cast<char *>(record.pixels.data()), header[2]);
        run.records.push_back(std::move(record));
    }
    std::remove(file.c_str());
    return run;
}

const BuildRun &LinuxRun()
{
    static const BuildRun run = RunFrames(CORVANE_PLUGIN_PATH, "linux");
    return run;
}

const BuildRun &MacRun()
{
    static const BuildRun run = RunFrames(CORVANE_MAC_PLUGIN_PATH, "macos_standin");
    return run;
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

std::vector<std::string> ErrorLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("error: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(MacPluginBuild, RendersEveryFrameOfTheLinuxBuildByteForByte)
{
    const BuildRun &linuxRun = LinuxRun();
    const BuildRun &macRun = MacRun();
    ASSERT_EQ(linuxRun.status, 0);
    ASSERT_EQ(macRun.status, 0);
    ASSERT_EQ(macRun.records.size(), linuxRun.records.size());
    ASSERT_GE(macRun.records.size(), 2u);

    for (size_t i = 0; i < macRun.records.size(); ++i) {
        SCOPED_TRACE("render " + std::to_string(i));
        EXPECT_EQ(macRun.records[i].preRender, linuxRun.records[i].preRender);
        EXPECT_EQ(macRun.records[i].render, linuxRun.records[i].render);
        EXPECT_TRUE(macRun.records[i].pixels == linuxRun.records[i].pixels);
    }
    // Every frame of the set rendered; the oversized one, last, failed in both.
    for (size_t i = 0; i + 1 < macRun.records.size(); ++i) {
        EXPECT_EQ(macRun.records[i].render, PF_Err_NONE) << "render " << i;
        const std::vector<uint8_t> &pixels = macRun.records[i].pixels;
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), std::ptrdiff_t(pixels.size())) << "render " << i;
    }
    EXPECT_EQ(macRun.records.back().render, PF_Err_OUT_OF_MEMORY);
}

TEST(MacPluginBuild, EveryContextStartReportsOnceInBothBuilds)
{
    // Render threads start their contexts at once and nothing orders their
    // report lines, so a report's label need not follow a line end.
    EXPECT_EQ(Count(MacRun().output, "OpenGL Version:  "), size_t(kContextStarts)) << MacRun().output;
    EXPECT_EQ(Count(LinuxRun().output, "OpenGL Version:  "), size_t(kContextStarts)) << LinuxRun().output;
}

// The oversized frame's texture definitions raise GL_INVALID_VALUE: the macOS
// build prints each as it happens (so the frame resources' own error check
// sees none, and the framebuffer test stops the render); the Linux build
// prints nothing.
TEST(MacPluginBuild, GLErrorsArePrintedByTheMacBuildOnly)
{
    const std::vector<std::string> mac = ErrorLines(MacRun().output);
    EXPECT_FALSE(mac.empty());
    EXPECT_EQ(mac, std::vector<std::string>(mac.size(), "error: GL_INVALID_VALUE"));
    EXPECT_TRUE(ErrorLines(LinuxRun().output).empty()) << LinuxRun().output;
}

} // namespace

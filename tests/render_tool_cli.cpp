// corvane-render run as a process: its error paths, its output streams and the files it writes.
#include "ImageRead.h"
#include "PngWrite.h"
#include "Printable.h"
#include "render_tool_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <sstream>

using render_tool_test::RunTool;
using render_tool_test::ScratchDir;
using render_tool_test::ToolLines;
using render_tool_test::ToolRun;

namespace {

// Splits text at each newline with std::getline; a final newline adds no empty element, so "wrote
// a\nwrote b\n" gives two lines and "" gives none.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Checks that the file exists before decoding it, and ASSERT_TRUE returns only from this helper,
// so the caller's later checks still run; SCOPED_TRACE adds the path to every failure raised here.
void ExpectPng(const std::string &path, int width, int height, int bits) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const corvane_render::Image image = corvane_render::ReadImage(path);
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.bits, bits);
}

// Leaves PngPicture's size and format at their defaults and gives it three bytes of row data; the
// tests need only a readable PNG.
void OnePixelPng(const std::string &path) {
    render_tool_test::PngPicture picture;
    picture.rows = {0, 255, 0};
    render_tool_test::WritePng(path, picture);
}

// An opaque picture of one colour.
void FlatPng(const std::string &path, int w, int h, std::vector<uint8_t> rgb) {
    // The rgb bytes are appended once per pixel, so FlatPng(path, 40, 30, {90, 60, 30}) gives 1200
    // pixels in 3600 bytes, all one colour.
    render_tool_test::PngPicture picture;
    picture.width = w, picture.height = h;
    for (int i = 0; i < w * h; ++i) picture.rows.insert(picture.rows.end(), rgb.begin(), rgb.end());
    render_tool_test::WritePng(path, picture);
}

// Whether text is one JSON value (RFC 8259), by recursive descent.
class JsonCheck {
public:
    // Keeps a reference, not a copy, so the text must outlive the checker; at_ is the read
    // position and only moves forward.
    explicit JsonCheck(const std::string &text) : s_(text) {}
    // The comma operator runs Space() and then compares, so the text is valid only if one value is
    // followed by nothing but whitespace; "1 2" fails at the second token.
    bool Valid() { return Value() && (Space(), at_ == s_.size()); }

private:
    void Space() {
        while (at_ < s_.size() && std::strchr(" \t\r\n", s_[at_])) ++at_;
    }
    // Skips whitespace, then consumes c only when it is the next byte; otherwise it returns false
    // with at_ left after the whitespace.
    bool Eat(char c) { return Space(), at_ < s_.size() && s_[at_] == c ? (++at_, true) : false; }
    // Matches w as a prefix at the current position, and compare clips at the end of the text, so
    // a keyword cut short is a mismatch; "truex" takes "true" and is then refused by the caller's
    // next Eat or by Valid's end check.
    bool Word(const char *w) {
        Space();
        if (s_.compare(at_, std::strlen(w), w) != 0) return false;
        at_ += std::strlen(w);
        return true;
    }
    bool String() {
        if (!Eat('"')) return false;
        while (at_ < s_.size() && s_[at_] != '"') {
            // A raw byte below 0x20, such as a literal newline, makes the string invalid.
            if (static_cast<unsigned char>(s_[at_]) < 0x20) return false;
            if (s_[at_] == '\\') {
                ++at_;
                if (at_ >= s_.size() || !std::strchr("\"\\/bfnrtu", s_[at_])) return false;
            }
            ++at_;
        }
        // The loop stops on the closing quote, consumed here, or at the end of the text, where the
        // string was never closed and false is returned.
        return at_++ < s_.size();
    }
    // Checks shape loosely: takes the longest run of sign, digit, dot and exponent bytes and
    // accepts it if it is non-empty and ends in a digit, so 960 and -1.5e3 pass while "1." and "e"
    // do not.
    bool Number() {
        Space();
        const size_t start = at_;
        while (at_ < s_.size() && std::strchr("+-0123456789.eE", s_[at_])) ++at_;
        // The && order reads s_[at_ - 1] only after at least one byte was taken.
        return at_ > start && (std::isdigit(static_cast<unsigned char>(s_[at_ - 1])) != 0);
    }
    // Chooses the kind of value by its first non-space byte; anything else falls through to the
    // keywords and then to Number.
    bool Value() {
        Space();
        if (at_ >= s_.size()) return false;
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            // The brace was consumed directly because Space already ran; an immediate '}' is the
            // empty object.
            if (Eat('}')) return true;
            do {
                // Each member is a string key, a colon and a value; a comma must be followed by
                // another member, so {"a": 1,} fails at String.
                if (!String() || !Eat(':') || !Value()) return false;
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++at_;
            if (Eat(']')) return true;
            do {
                // Elements recurse into Value, so arrays and objects nest to any depth; "[1,]"
                // fails when Value meets ']'.
                if (!Value()) return false;
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '"') return String();
        return Word("true") || Word("false") || Word("null") || Number();
    }
    const std::string &s_;
    size_t at_ = 0;
};

// Each case must end with the listed status, exactly one stderr line beginning "corvane-render: "
// that contains its message, nothing on standard output and no x.png.
TEST(RenderToolCli, BadInputIsOneLineAndNonZeroExit) {
    ScratchDir dir;
    render_tool_test::WriteText(dir / "notes.txt", "not a picture");
    // A regular file, so that "-o plain/x.png" and "-o plain" with two inputs meet an output path
    // that is not a folder.
    render_tool_test::WriteText(dir / "plain", "a file, not a folder");
    std::filesystem::create_directory(dir / "folder");
    OnePixelPng(dir / "a.png");
    corvane_render::WritePng(dir / "cut.png", render_tool_test::Pattern(64, 64, 8));
    std::filesystem::resize_file(dir / "cut.png", 80); // the header survives, the pixels do not
    std::filesystem::create_directory(dir / "other");
    // Shares its base name with a.png, so both inputs would map to outs/a.png; the tool must
    // refuse that before rendering.
    OnePixelPng(dir / "other/a.png");
    // Reached by the last case through the pattern bad*.txt, whose message must show the escape
    // byte spelled as \x1b.
    render_tool_test::WriteText(dir / "bad\x1b[2J.txt", "a name that clears the screen");
    const struct {
        std::string args, message;
        int exit_code; // 2: refused as given; 1: failed while loading, reading or writing
    } cases[] = {
        {"--frobnicate", "unknown option '--frobnicate'", 2},
        {"", "no output given (use -o OUTPUT; see --help)", 2},
        {"a.png", "no output given (use -o OUTPUT; see --help)", 2},
        {"-o", "option '-o' needs a value", 2},
        {"-o x.png --depth 12", "--depth must be 8, 16 or 32, not '12'", 2},
        {"-o x.png --depth=float", "--depth must be 8, 16 or 32, not 'float'", 2},
        {"-o x.png --threads 0", "--threads must be a whole number from 1 to 1024, not '0'", 2},
        {"-o x.png --threads -3", "--threads must be a whole number from 1 to 1024, not '-3'", 2},
        {"-o x.png --threads two", "--threads must be a whole number from 1 to 1024, not 'two'", 2},
        {"missing.png -o x.png", "cannot read 'missing.png': No such file or directory", 1},
        {"notes.txt -o x.png", "'notes.txt' is not a PNG or JPEG image we can read", 1},
        {"cut.png -o x.png", "'cut.png' is a truncated PNG (the file ends early)", 1},
        {"folder -o x.png", "cannot read 'folder': it is a folder", 1},
        {"-o x.png --param bogus=1", "unknown parameter 'bogus' (see --help for the names)", 2},
        {"missing.png -o x.png --param bogus=1", "unknown parameter 'bogus' (see --help for the names)", 2},
        {"a.png -o " + std::string(300, 'n') + ".png", "cannot write '" + std::string(300, 'n') + ".png': File name too long", 2},
        {"-o x.png --param threshold=150", "threshold=150: out of range 0 to 100", 2},
        {"-o x.png --param key_color=green", "key_color=green: expected a colour #RRGGBB or #RRGGBBAA", 2},
        {"-o x.png --param show_mask=maybe", "show_mask=maybe: expected on/off, true/false or 1/0", 2},
        {"-o x.png --param connection_type=Ring",
         "connection_type=Ring: expected one of Sequential, Star, Full, MST or a number 1 to 4", 2},
        {"-o x.png --param box_group_start=on", "'box_group_start' is a group marker, not a setting", 2},
        {"-o x.png --param threshold", "--param expects NAME=VALUE, got 'threshold'", 2},
        {"-o no/such/folder/x.png", "cannot write 'no/such/folder/x.png': folder 'no/such/folder' does not exist", 2},
        {"-o plain/x.png", "cannot write 'plain/x.png': 'plain' is not a folder", 2},
        {"-o /proc/corvane-render-test.png", "cannot write '/proc/corvane-render-test.png': No such file or directory", 1},
        {"a.png a.png -o plain", "output 'plain' is a file, not a folder", 2},
        {"a.png other/a.png -o outs", "inputs 'a.png' and 'other/a.png' would both be written to a.png", 2},
        {"a.png -o ./a.png", "output './a.png' would overwrite input 'a.png'", 2},
        {"other/a.png -o other", "output 'other/a.png' would overwrite input 'other/a.png'", 2},
        {"-o x.png --plugin /no/such/plugin.so", "/no/such/plugin.so", 1},
        {"--describe a.png", "--describe takes no inputs, output or parameters", 2},
        {"a.png -o x.jpg", "output 'x.jpg': corvane-render writes PNG only; name the file .png", 2},
        {"bad*.txt -o x.png", "'bad\\x1b[2J.txt' is not a PNG or JPEG image we can read", 1},
    };
    // The table fixes an order: a bad parameter gives status 2 even when the input is also
    // missing, and output paths are refused as given (2) except where the write itself fails, as
    // under /proc (1).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = RunTool(dir, c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        const std::vector<std::string> lines = ToolLines(run.err);
        // ASSERT_EQ returns from the whole test, so a case with extra lines stops the cases after
        // it.
        ASSERT_EQ(lines.size(), 1u) << run.err;
        // rfind starting at 0 can only match at position 0, which makes this a starts-with test.
        EXPECT_EQ(lines[0].rfind("corvane-render: ", 0), 0u) << run.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << run.err;
        // No raw escape byte may reach stderr, not even for the input whose name contains one.
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.out, "");
        // Checked after every case: no refused or failed run may leave an output file.
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

// Printable keeps printable ASCII and well-formed UTF-8 and writes every other byte as \x with two
// lowercase hex digits: C0 controls, DEL, a C1 control even when it is valid UTF-8, stray bytes
// and an encoded surrogate.
TEST(RenderToolMessages, FileBytesAreEscapedForTheTerminal) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain 'name'.png", "plain 'name'.png"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},    // UTF-8 stays
        {"\x1b[2Jx\ny\x7f", "\\x1b[2Jx\\x0ay\\x7f"},                     // C0 and DEL
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},                                // C1 (CSI) in UTF-8
        {"\xff\xc3(\xed\xa0\x80", "\\xff\\xc3(\\xed\\xa0\\x80"}, // not UTF-8; a surrogate
    };
    for (const auto &c : cases) EXPECT_EQ(corvane_render::Printable(c.in), c.out);
}

TEST(RenderToolCli, HelpNamesTheSampleSceneAndTheLimits) {
    ScratchDir dir;
    // --help needs no -o, whereas an empty command line is refused with status 2 for lacking one.
    const ToolRun run = RunTool(dir, "--help");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("usage: corvane-render [INPUT ...] -o OUTPUT"), std::string::npos);
    EXPECT_NE(run.out.find("sample"), std::string::npos);
    EXPECT_NE(run.out.find("arrows_filled"), std::string::npos);
    // Matches the "40000000 pixels in all" printed when a picture is refused for its size.
    EXPECT_NE(run.out.find("Pictures of up to 40 megapixels"), std::string::npos);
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
        // With no input the tool renders its sample scene, 960x540 here.
        const ToolRun run = RunTool(dir, "-o " + name + " --depth " + c.depth);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(ToolLines(run.err), std::vector<std::string>());
        // Bits 8 gives "8-bit"; otherwise the depth's first character chooses, '1' for "16-bit"
        // and '3' for "float", so depth "32" expects "wrote sample32.png (960x540, float render,
        // 16-bit PNG)".
        EXPECT_EQ(run.out, "wrote " + name + " (960x540, " + (c.bits == 8 ? "8-bit" : c.depth[0] == '1' ? "16-bit" : "float") +
                               " render, " + std::to_string(c.bits) + "-bit PNG)\n");
        ExpectPng(dir / name, 960, 540, c.bits);
    }
}

TEST(RenderToolCli, OneInputToAFileOrIntoAFolder) {
    ScratchDir dir;
    corvane_render::WritePng(dir / "in16.png", render_tool_test::Pattern(40, 24, 16));
    // Without --depth the PNG is 8-bit even from a 16-bit input.
    ASSERT_EQ(RunTool(dir, "in16.png -o result.png --param threshold=30 --param connection_type=MST").exit_code, 0);
    ExpectPng(dir / "result.png", 40, 24, 8);
    std::filesystem::create_directory(dir / "renders");
    // When -o names an existing folder, the output takes the input's file name inside it.
    ASSERT_EQ(RunTool(dir, "in16.png -o renders --depth 16").exit_code, 0);
    ExpectPng(dir / "renders/in16.png", 40, 24, 16);
    ASSERT_EQ(RunTool(dir, "-o fresh/").exit_code, 0); // the sample, into a folder made for it
    ExpectPng(dir / "fresh/sample.png", 960, 540, 8);
    // An upper-case .PNG is accepted, unlike .jpg; only the exit status is checked.
    ASSERT_EQ(RunTool(dir, "in16.png -o upper.PNG").exit_code, 0);
    // A name without an extension is written as a file, not made into a folder.
    ASSERT_EQ(RunTool(dir, "in16.png -o no_extension").exit_code, 0);
    ExpectPng(dir / "no_extension", 40, 24, 8);
}

TEST(RenderToolCli, SeveralInputsOnSeveralThreadsGiveOneOutputEach) {
    ScratchDir dir;
    std::vector<uint8_t> rgb(33 * 21 * 3, 90);
    render_tool_test::WriteJpeg(dir / "c.jpg", 33, 21, 3, rgb);
    corvane_render::WritePng(dir / "b.png", render_tool_test::Pattern(17, 9, 8));
    std::string args;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + ".png";
        // Odd i gives 16-bit inputs and even i 8-bit ones; under --depth 32 all come out 16-bit.
        corvane_render::WritePng(dir / name, render_tool_test::Pattern(20 + i, 10 + i, i % 2 ? 16 : 8));
        args += name + " ";
    }
    // Eight inputs on four threads into out/frames, a nested folder the tool must create.
    const ToolRun run = RunTool(dir, args + "c.jpg b.png --threads 4 --depth 32 -o out/frames");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ToolLines(run.err), std::vector<std::string>()); // every start-up report whole
    for (int i = 0; i < 6; ++i) ExpectPng(dir / ("out/frames/f" + std::to_string(i) + ".png"), 20 + i, 10 + i, 16);
    // The JPEG input is written as a PNG under its base name.
    ExpectPng(dir / "out/frames/c.png", 33, 21, 16);
    ExpectPng(dir / "out/frames/b.png", 17, 9, 16);
    size_t files = 0;
    // is_regular_file adds 1 or 0; exactly 8 means one file for each input and nothing else left
    // there.
    for (const auto &entry : std::filesystem::directory_iterator(dir / "out/frames")) files += entry.is_regular_file();
    EXPECT_EQ(files, 8u);
    // Standard output holds the tool's lines only: one a frame.
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(lines.size(), 8u) << run.out;
    // Lines written from different threads must arrive whole, each starting with the output
    // folder.
    for (const std::string &line : lines) EXPECT_EQ(line.rfind("wrote out/frames/", 0), 0u) << line;
}

TEST(RenderToolCli, DescribeIsValidJsonWithEachSettingsName) {
    ScratchDir dir;
    const ToolRun json = RunTool(dir, "--describe --json");
    ASSERT_EQ(json.exit_code, 0) << json.err;
    EXPECT_TRUE(JsonCheck(json.out).Valid()) << json.out;
    // These searches pin the ", " and ": " spacing and the pairing of display name with parameter
    // name; a group heading has JSON null.
    EXPECT_NE(json.out.find("\"name\": \"Key Color\", \"param\": \"key_color\""), std::string::npos);
    EXPECT_NE(json.out.find("\"name\": \"Line Thickness\", \"param\": \"marker_line_thickness\""), std::string::npos);
    EXPECT_NE(json.out.find("\"name\": \"Bounding Box Settings\", \"param\": null"), std::string::npos);
    const ToolRun text = RunTool(dir, "--describe");
    ASSERT_EQ(text.exit_code, 0) << text.err;
    // The text form puts the parameter name, then the quoted display name, two spaces apart; a
    // group heading shows "-" in place of a name.
    EXPECT_NE(text.out.find("  key_color  \"Key Color\""), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  -  \"Bounding Box Settings\""), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("OpenGL"), std::string::npos);
}

TEST(RenderToolCli, AFullStandardOutputIsAFailure) {
    ScratchDir dir;
    // The wrapper runs the tool as "$0" with its arguments "$@" and sends standard output to
    // /dev/full, where every write fails for lack of space.
    const ToolRun run = RunTool(dir, "--describe --json", "sh -c '\"$0\" \"$@\" >/dev/full'");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(ToolLines(run.err), std::vector<std::string>{"corvane-render: cannot write to standard output"});
}

// With the default key colour (white) a picture without white comes back as it went in.
TEST(RenderToolCli, UnchangedFrameSaysSoWithTheKeyColour) {
    ScratchDir dir;
    FlatPng(dir / "brown.png", 40, 30, {90, 60, 30});
    const ToolRun plain = RunTool(dir, "brown.png -o out.png");
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    // An unchanged frame gets a note naming the key colour as lowercase #rrggbb.
    EXPECT_EQ(plain.out, "wrote out.png (40x30, 8-bit render, 8-bit PNG): unchanged with key_color=#ffffff\n");
    // 0x5a, 0x3c and 0x1e are 90, 60 and 30, the picture's own colour, so the frame changes and
    // the note is gone.
    const ToolRun keyed = RunTool(dir, "brown.png -o out.png --param key_color=#5a3c1e");
    ASSERT_EQ(keyed.exit_code, 0) << keyed.err;
    EXPECT_EQ(keyed.out, "wrote out.png (40x30, 8-bit render, 8-bit PNG)\n");
}

TEST(RenderToolCli, BatchAttemptsEveryFrameAndListsTheFailures) {
    ScratchDir dir;
    FlatPng(dir / "a.png", 20, 10, {1, 2, 3});
    FlatPng(dir / "d.png", 20, 10, {1, 2, 3});
    render_tool_test::WriteText(dir / "b.png", "not a picture");
    corvane_render::WritePng(dir / "c.png", render_tool_test::Pattern(64, 64, 8));
    std::filesystem::resize_file(dir / "c.png", 80); // the header reads, the pixels do not
    const ToolRun run = RunTool(dir, "a.png b.png c.png d.png --threads 2 -o outs");
    // One failed frame makes the status 1 although two frames were written.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "outs/a.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "outs/d.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "outs/b.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "outs/c.png"));
    const std::vector<std::string> lines = ToolLines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], "corvane-render: 2 of 4 frames failed:");
    // The failures must be listed in input order, b before c, even on two threads.
    EXPECT_EQ(lines[1], "  'b.png' is not a PNG or JPEG image we can read");
    EXPECT_EQ(lines[2], "  'c.png' is a truncated PNG (the file ends early)");
    // Only the two written frames report on standard output.
    EXPECT_EQ(Lines(run.out).size(), 2u);
}

// Failing before the pixels (b) or while decoding them (c): no folder is left either way.
TEST(RenderToolCli, NoFolderLeftWhenNothingWasWritten) {
    ScratchDir dir;
    // These fail when the file is first read, being text.
    for (const char *name : {"b.png", "e.png"}) render_tool_test::WriteText(dir / name, "not a picture");
    for (const char *name : {"c.png", "f.png"}) {
        // These keep a readable header but lose their pixels after 80 bytes.
        corvane_render::WritePng(dir / name, render_tool_test::Pattern(64, 64, 8));
        std::filesystem::resize_file(dir / name, 80);
    }
    for (const char *inputs : {"b.png e.png", "c.png f.png"}) {
        SCOPED_TRACE(inputs);
        const ToolRun run = RunTool(dir, std::string(inputs) + " -o new/outs");
        EXPECT_EQ(run.exit_code, 1) << run.err;
        // The output path did not exist beforehand; no part of it, not even new, may be created
        // when no frame was written.
        EXPECT_FALSE(std::filesystem::exists(dir / "new"));
    }
}

} // namespace

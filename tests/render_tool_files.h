// Scratch folders, picture files made with libpng and libjpeg, and runs of
// corvane-render, for corvane-render's tests.
#pragma once

#include "Image.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render_tool_test {

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An image whose samples vary over x, y and channel, with alpha not all opaque.
corvane_render::Image Pattern(int width, int height, int bits);

// A PNG of any colour type and depth from rows packed as PNG stores them
// (16-bit samples big-endian); palette entries are RGB, trns as the format says.
struct PngPicture {
    int width = 1, height = 1;
    int bit_depth = 8;
    int color_type = 2; // PNG_COLOR_TYPE_*
    bool interlaced = false;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> trns;
};
void WritePng(const std::string &path, const PngPicture &picture);

// A JPEG from interleaved bytes: 1 (grey), 3 (RGB) or 4 channels (CMYK, stored
// inverted with Adobe's marker, as Adobe's programs do).
void WriteJpeg(const std::string &path, int w, int h, int channels, const std::vector<uint8_t> &data);

std::vector<uint8_t> ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes);
void WriteText(const std::string &path, const std::string &text);

// PNG made by hand: the signature, and chunks with their CRC (a wrong one on request).
std::vector<uint8_t> PngSignature();
void AppendChunk(std::vector<uint8_t> &png, const std::string &type, const std::vector<uint8_t> &data,
                 bool good_crc = true);
std::vector<uint8_t> Ihdr(uint32_t width, uint32_t height, int bit_depth, int color_type);

// Every regular file in folder (not below it) with a checksum of its bytes.
std::map<std::string, uint32_t> Checksums(const std::string &folder);

struct ToolRun {
    int exit_code = -1;
    std::string out, err;
};
// The lines of the tool's stderr less the plug-in's start-up reports, which go
// there too, and less empty lines. Only whole reports are taken out: a torn
// one leaves its pieces among the tool's lines.
std::vector<std::string> ToolLines(const std::string &err);

// Runs corvane-render with args (shell words) in folder dir, stdin from /dev/null;
// prefix goes before the program (a wrapper such as unshare).
ToolRun RunTool(const ScratchDir &dir, const std::string &args, const std::string &prefix = "");

} // namespace render_tool_test

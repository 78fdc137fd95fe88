// Scratch folders and small picture files for corvane-render's tests.
#pragma once

#include "Image.h"

#include <string>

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

// Writes an 8-bit PNG with 1 to 4 channels, or a JPEG, from interleaved bytes.
void WritePng8(const std::string &path, int w, int h, int channels, const unsigned char *data);
void WriteJpeg(const std::string &path, int w, int h, int channels, const unsigned char *data);

void WriteText(const std::string &path, const std::string &text);

} // namespace render_tool_test

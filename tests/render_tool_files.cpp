#include "render_tool_files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace render_tool_test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-render-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

corvane_render::Image Pattern(int width, int height, int bits) {
    corvane_render::Image image = corvane_render::BlankImage(width, height, bits);
    const unsigned max = bits == 16 ? 65535u : 255u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (unsigned c = 0; c < 4; ++c)
                image.At(x, y)[c] = uint16_t((unsigned(x) * 2654435761u + unsigned(y) * 40503u + c * 977u) % (max + 1));
    image.At(0, 0)[3] = uint16_t(max); // white and opaque somewhere
    image.At(0, 0)[0] = image.At(0, 0)[1] = image.At(0, 0)[2] = uint16_t(max);
    return image;
}

void WritePng8(const std::string &path, int w, int h, int channels, const unsigned char *data) {
    if (!stbi_write_png(path.c_str(), w, h, channels, data, w * channels))
        throw std::runtime_error("cannot write " + path);
}

void WriteJpeg(const std::string &path, int w, int h, int channels, const unsigned char *data) {
    if (!stbi_write_jpg(path.c_str(), w, h, channels, data, 95)) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string &path, const std::string &text) {
    std::ofstream(path) << text;
}

} // namespace render_tool_test

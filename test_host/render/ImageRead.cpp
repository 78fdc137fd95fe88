#include "ImageRead.h"

#include <stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace corvane_render {
namespace {

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Opens a regular file for reading, or says why not.
File OpenInput(const std::string &path, std::string &problem) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        problem = "cannot read '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        problem = "cannot read '" + path + "': it is a folder";
        return nullptr;
    }
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) problem = "cannot read '" + path + "': " + std::strerror(errno);
    return f;
}

std::string NotAnImage(const std::string &path) {
    return "'" + path + "' is not a PNG or JPEG image we can read";
}

} // namespace

std::string ProbeImage(const std::string &path) {
    std::string problem;
    File f = OpenInput(path, problem);
    if (!f) return problem;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(f.get(), &w, &h, &channels)) return NotAnImage(path);
    return "";
}

Image ReadImage(const std::string &path) {
    std::string problem;
    File f = OpenInput(path, problem);
    if (!f) throw std::runtime_error(problem);
    int w = 0, h = 0, channels = 0;
    const bool sixteen = stbi_is_16_bit_from_file(f.get()) != 0;
    Image image;
    if (sixteen) {
        std::unique_ptr<stbi_us, void (*)(void *)> data(
            stbi_load_from_file_16(f.get(), &w, &h, &channels, 4), stbi_image_free);
        if (!data) throw std::runtime_error(NotAnImage(path) + " (" + stbi_failure_reason() + ")");
        image = BlankImage(w, h, 16);
        std::memcpy(image.rgba.data(), data.get(), image.rgba.size() * sizeof(uint16_t));
    } else {
        std::unique_ptr<stbi_uc, void (*)(void *)> data(
            stbi_load_from_file(f.get(), &w, &h, &channels, 4), stbi_image_free);
        if (!data) throw std::runtime_error(NotAnImage(path) + " (" + stbi_failure_reason() + ")");
        image = BlankImage(w, h, 8);
        for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = data.get()[i];
    }
    return image;
}

} // namespace corvane_render

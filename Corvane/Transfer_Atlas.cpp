/*
 * Decodes the embedded digit atlas PNG with stb_image and uploads it as a new RGBA texture,
 * returning 0 if decoding fails.
 */
#include "Transfer_Atlas.h"

#include "DigitAtlasData.h"

#include <glbinding/gl/gl.h>
#include <stb_image.h>

#include <memory>

using namespace gl;

namespace corvane {

GLuint LoadFontTexture() {
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand any PNG to RGBA. The deleter frees the decoded
    // pixels on both returns.
    std::unique_ptr<stbi_uc, void (*)(void *)> pixels(
        stbi_load_from_memory(arial_digit_atlas_png, static_cast<int>(arial_digit_atlas_png_len), &width,
                              &height, &channels, 4),
        &stbi_image_free);
    if (!pixels)
        return 0;

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No mipmaps are made, so the minifying filter must not use mipmaps, or the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    return texture;
}

} // namespace corvane

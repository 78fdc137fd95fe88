#include "Detection_GL.h"

#include <glbinding/gl/gl.h>

#include <vector>

using namespace gl;

namespace corvane {

namespace {

// The framebuffer through which the mask is read; deleting it also drops its
// binding, so every way out of the read leaves none bound.
class ReadbackFramebuffer {
public:
    ReadbackFramebuffer() {
        glGenFramebuffers(1, &name_);
        glBindFramebuffer(GL_FRAMEBUFFER, name_);
    }
    ~ReadbackFramebuffer() { glDeleteFramebuffers(1, &name_); }
    ReadbackFramebuffer(const ReadbackFramebuffer &) = delete;
    ReadbackFramebuffer &operator=(const ReadbackFramebuffer &) = delete;

private:
    GLuint name_ = 0;
};

// Reads level 0's red channel into samples; false when OpenGL reports a fault.
bool ReadKeyMask(GLuint keyMaskTexture, int width, int height, std::vector<float> &samples) {
    ReadbackFramebuffer framebuffer;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keyMaskTexture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;

    samples.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width, height, GL_RED, GL_FLOAT, samples.data());
    // One read of the flag: a fault of the read-back, or one still pending
    // from before, voids the samples.
    if (glGetError() != GL_NO_ERROR)
        return false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

} // namespace

BoundingBox CalculateBoundingBox(GLuint keyMaskTexture, int width, int height, int step) {
    if (width < 1 || height < 1)
        return BoundingBox();
    std::vector<float> samples;
    if (!ReadKeyMask(keyMaskTexture, width, height, samples))
        return BoundingBox();
    return FloodFillRegions(samples.data(), width, height, step);
}

} // namespace corvane

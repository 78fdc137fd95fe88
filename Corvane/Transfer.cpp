/*
 * Moves a frame between host effect worlds and OpenGL at each of three pixel depths. UploadTexture
 * fills the render data's input texture. Float pixels go through the host's float iterate suite
 * into a packed staging buffer, while 8- and 16-bit pixels are uploaded straight from the world's
 * memory with the unpack row length set to the world's pitch. SwizzleTarget names the texture the
 * next pass draws into. DownloadTexture reads the bound framebuffer into a host handle and copies
 * it into the output world, by iteration for float and row by row otherwise. Small guard types
 * restore GL state and free host memory on every exit, including the thrown PF_Err that signals
 * failure.
 */
#include "Transfer.h"

#include <glbinding/gl/gl.h>

#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace gl;

namespace corvane {
namespace {

// Host 16-bit channels reach at most 32768, while GL normalises unsigned shorts by 65535. So white
// samples as 32768/65535 ≈ 0.5, and multiplying by 65535/32768 brings it back to 1.0.
constexpr float kMultiplier16 = 65535.0f / 32768.0f;

// A host handle that is unlocked (when locked) and disposed of on every way out.
class HostHandle {
public:
    HostHandle(const PF_HandleSuite2 *suite, A_HandleSize size) : suite_(suite) {
        // A null handle from the host leaves the object invalid; the destructor then does nothing,
        // and the caller must check valid().
        handle_ = suite_->host_new_handle(size);
    }
    ~HostHandle() {
        if (!handle_) return;
        if (locked_) suite_->host_unlock_handle(handle_);
        suite_->host_dispose_handle(handle_);
    }
    HostHandle(const HostHandle &) = delete;
    HostHandle &operator=(const HostHandle &) = delete;
    bool valid() const { return handle_ != nullptr; }
    void *lock() {
        void *bytes = suite_->host_lock_handle(handle_);
        // locked_ is set only on success, so the destructor unlocks only a handle that was
        // actually locked.
        locked_ = bytes != nullptr;
        return bytes;
    }

private:
    const PF_HandleSuite2 *suite_;
    PF_Handle handle_ = nullptr;
    bool locked_ = false;
};

// Resets the unpack row length however the upload ends.
struct UnpackRowLength {
    explicit UnpackRowLength(GLint pixels) { glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels); }
    // 0 restores the default, where rows are read as tightly packed at the upload width.
    ~UnpackRowLength() { glPixelStorei(GL_UNPACK_ROW_LENGTH, 0); }
};

// The first pixel of an 8- or 16-bit world. A host that gives no address is an
// error rather than a crash later on.
void *FirstPixel(PF_InData *in_data, PF_EffectWorld *world, bool sixteenBit) {
    // Each missing callback, host error or null address is thrown as a PF_Err rather than used.
    if (!in_data->utils) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    PF_Err err = PF_Err_NONE;
    void *address = nullptr;
    if (sixteenBit) {
        if (!in_data->utils->get_pixel_data16) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
        PF_Pixel16 *p = nullptr;
        err = in_data->utils->get_pixel_data16(world, nullptr, &p);
        address = p;
    } else {
        if (!in_data->utils->get_pixel_data8) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
        PF_Pixel8 *p = nullptr;
        err = in_data->utils->get_pixel_data8(world, nullptr, &p);
        address = p;
    }
    if (err != PF_Err_NONE) throw err;
    if (!address) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    return address;
}

void IterateFloat(const AEGP_SuiteHandler &suites, PF_InData *in_data, PF_EffectWorld *input,
                  PF_EffectWorld *output, FloatCopyRefcon &refcon, PF_IteratePixelFloatFunc fn) {
    const PF_iterateFloatSuite2 *iterate = suites.IterateFloatSuite2();
    if (!iterate->iterate) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    // Visits rows 0 to the input's height and hands fn each input pixel, its output pixel and
    // refcon; a host error is rethrown.
    PF_Err err = iterate->iterate(in_data, 0, input->height, input, nullptr, &refcon, fn, output);
    if (err != PF_Err_NONE) throw err;
}

} // namespace

namespace {
// A host may iterate over an output world larger than the input; the buffer
// holds only the input's pixels.
bool InBuffer(const FloatCopyRefcon &r, A_long x, A_long y) {
    // Coordinates outside the input world are skipped, so they never index past the buffer's rows.
    return x >= 0 && y >= 0 && x < r.world->width && y < r.world->height;
}
} // namespace

PF_Err CopyPixelFloatIn(void *refcon, A_long x, A_long y, PF_PixelFloat *in, PF_PixelFloat * /*out*/) {
    auto *r = static_cast<FloatCopyRefcon *>(refcon);
    // The index is widened to 64 bits so y * width cannot overflow on large frames; rows are
    // packed at the world's width.
    if (InBuffer(*r, x, y)) r->buffer[int64_t(y) * r->world->width + x] = *in;
    return PF_Err_NONE;
}

PF_Err CopyPixelFloatOut(void *refcon, A_long x, A_long y, PF_PixelFloat * /*in*/, PF_PixelFloat *out) {
    auto *r = static_cast<FloatCopyRefcon *>(refcon);
    // The index uses the same world width, so the buffer must hold rows of exactly r.world->width
    // pixels.
    if (InBuffer(*r, x, y)) *out = r->buffer[int64_t(y) * r->world->width + x];
    return PF_Err_NONE;
}

GLuint UploadTexture(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, const AEGP_SuiteHandler &suites,
                     PF_PixelFormat format, PF_EffectWorld *input, PF_EffectWorld *output, PF_InData *in_data,
                     size_t &pixelSize, GLenum &pixelType, float &multiplier16bit) {
#ifndef NDEBUG
    GLint nUnpackAlignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &nUnpackAlignment);
    // Pixels here are 4, 8 or 16 bytes, so rows given in whole pixels always start on a 4-byte
    // boundary; the assert checks that the state is still 4.
    assert(nUnpackAlignment == 4);
#endif
    const GLsizei width = input->width;
    const GLsizei height = input->height;

    // Unbound however the upload ends.
    struct BoundTexture {
        // The input texture stays bound for the uploads below and is unbound even when a throw
        // leaves early.
        explicit BoundTexture(GLuint name) { glBindTexture(GL_TEXTURE_2D, name); }
        ~BoundTexture() { glBindTexture(GL_TEXTURE_2D, 0); }
    } bound(renderData.inputTexture);

    // Only 16-bit frames need rescaling; the other formats keep 1.
    multiplier16bit = 1.0f;
    switch (format) {
    case PF_PixelFormat_ARGB128: {
        pixelType = GL_FLOAT;
        pixelSize = sizeof(PF_PixelFloat);
        // The staging memory stays with the render data for the next frame.
        std::vector<PF_PixelFloat> &staging = renderData.floatStaging;
        // The staging buffer is sized in 64 bits. Resizing it to the same size as last frame
        // reuses its memory.
        staging.resize(size_t(int64_t(width) * height));
        FloatCopyRefcon refcon{staging.data(), input};
        IterateFloat(suites, in_data, input, output, refcon, CopyPixelFloatIn);
        // Staging is packed at exactly width pixels, so the row length is width itself.
        UnpackRowLength rows(width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, staging.data());
        break;
    }
    case PF_PixelFormat_ARGB64: {
        pixelType = GL_UNSIGNED_SHORT;
        pixelSize = sizeof(PF_Pixel16);
        multiplier16bit = kMultiplier16;
        void *pixels = FirstPixel(in_data, input, true);
        // Dividing rowbytes by the pixel size gives the row length in pixels, so GL steps over row
        // padding. A 1000-pixel row with rowbytes 8064 is read as 1008 pixels, of which 1000 are
        // used.
        UnpackRowLength rows(input->rowbytes / GLint(sizeof(PF_Pixel16)));
        // Pixels go up in host order, alpha first, into the texture's R, G, B, A slots.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_SHORT, pixels);
        break;
    }
    case PF_PixelFormat_ARGB32: {
        pixelType = GL_UNSIGNED_BYTE;
        pixelSize = sizeof(PF_Pixel8);
        void *pixels = FirstPixel(in_data, input, false);
        UnpackRowLength rows(input->rowbytes / GLint(sizeof(PF_Pixel8)));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        break;
    }
    default:
        // Any other pixel format ends the upload with an error, and the texture binding is still
        // undone.
        throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    }
    return renderData.inputTexture;
}

GLuint SwizzleTarget(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &renderData, GLenum pixelType) {
    // Float frames are read back from the input texture itself, so no extra target is made.
    if (pixelType == GL_FLOAT) return renderData.inputTexture;
    return AESDK_OpenGL::AESDK_OpenGL_ReadbackTexture(renderData, pixelType);
}

void DownloadTexture(const std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData> &renderData,
                     const AEGP_SuiteHandler &suites, PF_EffectWorld *input, PF_EffectWorld *output,
                     PF_InData *in_data, PF_PixelFormat format, size_t pixelSize, GLenum pixelType) {
    const int64_t frameWidth = renderData->frameWidth;
    const int64_t frameHeight = renderData->frameHeight;
    const PF_HandleSuite2 *handles = suites.HandleSuite2();

    // The size is computed in 64 bits as pixelSize * width * height. The handle is unlocked and
    // disposed of on every exit, including the throws below.
    HostHandle handle(handles, A_HandleSize(int64_t(pixelSize) * frameWidth * frameHeight));
    if (!handle.valid()) throw PF_Err(PF_Err_OUT_OF_MEMORY);
    auto *bytes = static_cast<uint8_t *>(handle.lock());
    if (!bytes) throw PF_Err(PF_Err_OUT_OF_MEMORY);

    // Reads from the currently bound framebuffer. With 4-, 8- or 16-byte pixels the rows come back
    // frameWidth pixels apart.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, GLsizei(frameWidth), GLsizei(frameHeight), GL_RGBA, pixelType, bytes);

    switch (format) {
    case PF_PixelFormat_ARGB128: {
        FloatCopyRefcon refcon{reinterpret_cast<PF_PixelFloat *>(bytes), input};
        // Float pixels go back through the iterate suite, which indexes the read-back buffer by
        // the input world's width.
        IterateFloat(suites, in_data, input, output, refcon, CopyPixelFloatOut);
        break;
    }
    case PF_PixelFormat_ARGB64:
    case PF_PixelFormat_ARGB32: {
        const bool sixteenBit = format == PF_PixelFormat_ARGB64;
        auto *dst = static_cast<uint8_t *>(FirstPixel(in_data, output, sixteenBit));
        // Stay within both the frame that was read and the output world.
        const int64_t rows = std::min<int64_t>(output->height, frameHeight);
        const int64_t rowBytes = std::min<int64_t>(output->width, frameWidth) * int64_t(pixelSize);
        // rowbytes is rounded down to whole pixels: with 8-byte pixels, rowbytes 15380 gives a
        // pitch of 15376.
        const int64_t pitch = (output->rowbytes / int64_t(pixelSize)) * int64_t(pixelSize);
        for (int64_t j = 0; j < rows; ++j)
            std::memcpy(dst + j * pitch, bytes + j * frameWidth * int64_t(pixelSize), size_t(rowBytes));
        break;
    }
    default:
        // Any other format is an error, and the host handle is still released.
        throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
    }
}

} // namespace corvane

// Image buffers the test host owns and hands to the plug-in, with padded rows.
#pragma once

#include "AE_Host.h"

#include <cstdint>
#include <vector>

namespace corvane_test {

enum class Depth { Bits8, Bits16, Float32 };

PF_PixelFormat FormatOf(Depth depth);
size_t PixelSize(Depth depth);

class World {
public:
    // row_padding is the number of bytes each row carries beyond width × pixel size.
    World(A_long width, A_long height, Depth depth, A_long row_padding = 16);
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    PF_EffectWorld *def() { return &def_; }
    const PF_EffectWorld *def() const { return &def_; }
    A_long width() const { return def_.width; }
    A_long height() const { return def_.height; }
    A_long rowbytes() const { return def_.rowbytes; }
    Depth depth() const { return depth_; }

    // What the world suite reports; set another code to try an unsupported format.
    PF_PixelFormat format() const { return format_; }
    void set_format(PF_PixelFormat format) { format_ = format; }

    uint8_t *Row(A_long y) { return bytes_.data() + size_t(y) * size_t(def_.rowbytes); }
    const uint8_t *Row(A_long y) const { return bytes_.data() + size_t(y) * size_t(def_.rowbytes); }
    PF_Pixel8 &At8(A_long x, A_long y) { return reinterpret_cast<PF_Pixel8 *>(Row(y))[x]; }
    PF_Pixel16 &At16(A_long x, A_long y) { return reinterpret_cast<PF_Pixel16 *>(Row(y))[x]; }
    PF_PixelFloat &AtF(A_long x, A_long y) { return reinterpret_cast<PF_PixelFloat *>(Row(y))[x]; }

    // All bytes, padding included.
    std::vector<uint8_t> &bytes() { return bytes_; }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

    // The world that owns this record, or null when the host made no such world.
    static World *FromDef(const PF_EffectWorld *def);

private:
    PF_EffectWorld def_{};
    Depth depth_;
    PF_PixelFormat format_;
    std::vector<uint8_t> bytes_;
};

} // namespace corvane_test

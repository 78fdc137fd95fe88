/*
 * Builds zero-filled pixel buffers of a given size, depth and row padding, and exposes each as an
 * effect-world record. A process-wide map from each record's address to its World lets the host's
 * suites recover the World, and with it the depth and format, from the pointer a plug-in passes
 * back; a World registers itself on construction and removes itself on destruction.
 */
#include "corvane_test_host/World.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace corvane_test {
namespace {

// Which records belong to which world, for the world suite's format query.
std::mutex &RegistryMutex() {
    // Function-local statics are created on first use, so the registry exists before any World
    // registers.
    static std::mutex m;
    return m;
}
std::map<const PF_EffectWorld *, World *> &Registry() {
    static std::map<const PF_EffectWorld *, World *> r;
    return r;
}

} // namespace

PF_PixelFormat FormatOf(Depth depth) {
    switch (depth) {
    case Depth::Bits8: return PF_PixelFormat_ARGB32;
    case Depth::Bits16: return PF_PixelFormat_ARGB64;
    case Depth::Float32: return PF_PixelFormat_ARGB128;
    }
    return PF_PixelFormat_INVALID;
}

size_t PixelSize(Depth depth) {
    switch (depth) {
    case Depth::Bits8: return sizeof(PF_Pixel8);
    case Depth::Bits16: return sizeof(PF_Pixel16);
    case Depth::Float32: return sizeof(PF_PixelFloat);
    }
    return 0;
}

World::World(A_long width, A_long height, Depth depth, A_long row_padding)
    : depth_(depth), format_(FormatOf(depth)) {
    if (width < 0 || height < 0 || row_padding < 0) throw std::invalid_argument("negative world size");
    def_.width = width;
    def_.height = height;
    // Each row is width times pixel size plus padding; a 10-wide Bits8 world with padding 6 has 10
    // × 4 + 6 = 46 bytes per row.
    def_.rowbytes = A_long(size_t(width) * PixelSize(depth) + size_t(row_padding));
    bytes_.assign(size_t(def_.rowbytes) * size_t(height), 0);
    // An empty world gets a null data pointer.
    def_.data = bytes_.empty() ? nullptr : bytes_.data();
    def_.extent_hint = {0, 0, width, height};
    def_.pix_aspect_ratio = {1, 1};
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Keyed by the address of the member record, which is the pointer plug-ins are handed.
    Registry()[&def_] = this;
}

World::~World() {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(&def_);
}

World *World::FromDef(const PF_EffectWorld *def) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(def);
    return it == Registry().end() ? nullptr : it->second;
}

} // namespace corvane_test

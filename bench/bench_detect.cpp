// Detection on the CPU for whole frames. Counters: boxes found; the peak of
// the heap the call itself holds (working data and box list), measured by
// counting this program's allocations during one extra call; and for scale
// the lattice's size in points (one state byte each) and the samples' bytes,
// which the call reads but does not own.
#include "Detection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> gHeldBytes{0};
std::atomic<std::size_t> gPeakBytes{0};

// Each block carries its size in front of it so that its release can be
// counted.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void *CountedAllocate(std::size_t size) {
    void *block = std::malloc(size + kHeader);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    const std::size_t held = gHeldBytes += size;
    std::size_t peak = gPeakBytes.load();
    while (held > peak && !gPeakBytes.compare_exchange_weak(peak, held)) {
    }
    return static_cast<char *>(block) + kHeader;
}

void CountedRelease(void *p) {
    if (p == nullptr)
        return;
    void *block = static_cast<char *>(p) - kHeader;
    gHeldBytes -= *static_cast<std::size_t *>(block);
    std::free(block);
}

} // namespace

void *operator new(std::size_t size) { return CountedAllocate(size); }
void *operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void *p) noexcept { CountedRelease(p); }
void operator delete[](void *p) noexcept { CountedRelease(p); }
void operator delete(void *p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void *p, std::size_t) noexcept { CountedRelease(p); }

namespace {

enum MaskKind { kEmpty, kFull, kSmallRegions };

// Small regions: 8 x 8 squares every `pitch` pixels, 32 (2040 regions at
// 1920 x 1080, 8160 at 3840 x 2160) or the step when larger, since squares
// closer than the half-step apart join into one region (510 and 2040 at 64).
constexpr int kBlob = 8;

std::vector<float> MakeMask(int width, int height, MaskKind kind, int pitch) {
    std::vector<float> mask(std::size_t(width) * height, kind == kFull ? 1.0f : 0.0f);
    if (kind == kSmallRegions)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x % pitch < kBlob && y % pitch < kBlob)
                    mask[std::size_t(y) * width + x] = 1.0f;
    return mask;
}

std::size_t LatticeExtent(int size, int half) { return (std::size_t(size) + half - 1) / half; }

// Heap held at the peak of one call, beyond what was held before it.
std::size_t PeakHeapOfOneCall(const std::vector<float> &mask, int width, int height, int step) {
    const std::size_t before = gHeldBytes.load();
    gPeakBytes = before;
    corvane::FloodFillRegions(mask.data(), width, height, step);
    return gPeakBytes.load() - before;
}

void BM_FloodFill(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1)), step = int(state.range(2));
    const std::vector<float> mask = MakeMask(width, height, MaskKind(state.range(3)), std::max(32, step));
    std::size_t regions = 0;
    for (auto _ : state) {
        corvane::BoundingBox list = corvane::FloodFillRegions(mask.data(), width, height, step);
        regions = list.boxCount();
        benchmark::DoNotOptimize(list.coords.data());
    }
    state.counters["boxes"] = double(regions);
    state.counters["peak_heap_bytes"] = double(PeakHeapOfOneCall(mask, width, height, step));
    state.counters["lattice_points"] = double(LatticeExtent(width, step / 2) * LatticeExtent(height, step / 2));
    state.counters["samples_bytes"] = double(mask.size() * sizeof(float));
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

void Cases(benchmark::internal::Benchmark *b) {
    b->ArgNames({"w", "h", "step", "mask"});
    for (auto size : {std::pair{1920, 1080}, {3840, 2160}})
        for (int step : {2, 64})
            for (int kind : {kEmpty, kFull, kSmallRegions})
                b->Args({size.first, size.second, step, kind});
}

BENCHMARK(BM_FloodFill)->Apply(Cases)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

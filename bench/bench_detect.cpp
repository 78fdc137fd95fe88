// Detection on the CPU for whole frames. Counters: boxes found, and the bytes
// of working data the call holds at its peak besides the samples themselves
// (one visited flag per lattice point, and the queue, a vector of 32-bit
// lattice indices that grows to the largest region, rounded up to a power of
// two by the vector's doubling).
#include "Detection.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

enum MaskKind { kEmpty, kFull, kSmallRegions };

// Small regions: 8 x 8 squares every 32 pixels (2040 at 1920 x 1080, 8160 at
// 3840 x 2160).
constexpr int kPitch = 32, kBlob = 8;

std::vector<float> MakeMask(int width, int height, MaskKind kind) {
    std::vector<float> mask(std::size_t(width) * height, kind == kFull ? 1.0f : 0.0f);
    if (kind == kSmallRegions)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x % kPitch < kBlob && y % kPitch < kBlob)
                    mask[std::size_t(y) * width + x] = 1.0f;
    return mask;
}

std::size_t LatticeExtent(int size, int half) { return (std::size_t(size) + half - 1) / half; }

std::size_t PowerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 1;
    while (p < n)
        p *= 2;
    return n == 0 ? 0 : p;
}

void BM_FloodFill(benchmark::State &state) {
    const int width = int(state.range(0)), height = int(state.range(1)), step = int(state.range(2));
    const auto kind = MaskKind(state.range(3));
    const std::vector<float> mask = MakeMask(width, height, kind);
    std::size_t boxes = 0;
    for (auto _ : state) {
        corvane::BoundingBox list = corvane::FloodFillRegions(mask.data(), width, height, step);
        boxes = list.boxCount();
        benchmark::DoNotOptimize(list.coords.data());
    }
    const int half = step / 2;
    const std::size_t lattice = LatticeExtent(width, half) * LatticeExtent(height, half);
    const std::size_t largestRegion =
        kind == kEmpty ? 0 : kind == kFull ? lattice : LatticeExtent(kBlob, half) * LatticeExtent(kBlob, half);
    state.counters["boxes"] = double(boxes);
    state.counters["visited_bytes"] = double(lattice);
    state.counters["queue_bytes"] = double(PowerOfTwoAtLeast(largestRegion) * sizeof(std::uint32_t));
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

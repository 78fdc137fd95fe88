// corvane-render's file work on a 960x540 frame, the sample scene: encoding
// it as PNG at 8 and 16 bits, and decoding that file again. Counter: the
// encoded size in bytes.
#include "ImageRead.h"
#include "PngWrite.h"
#include "SampleScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

corvane_render::Image Frame(int bits) {
    corvane_render::Image image = corvane_render::SampleScene();
    if (bits == 16)
        for (uint16_t &v : image.rgba) v = uint16_t(v * 257u);
    image.bits = bits;
    return image;
}

void EncodePng(benchmark::State &state) {
    const corvane_render::Image image = Frame(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) bytes = corvane_render::EncodePng(image).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(EncodePng)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void DecodePng(benchmark::State &state) {
    char path[] = "/tmp/bench_render_files-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return state.SkipWithError("no temporary file");
    close(fd);
    corvane_render::WritePng(path, Frame(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(corvane_render::ReadImage(path));
    std::remove(path);
}
BENCHMARK(DecodePng)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

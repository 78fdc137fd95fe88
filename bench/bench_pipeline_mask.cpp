// The mask pass and the transfers, each timed alone over repeated runs, as
// multiples of a trivial full-frame pass (sample a texture, write it) timed in
// the same run.
#include "bench_pipeline.h"

#include "MaskPass.h"
#include "OverlayUniforms.h"
#include "Passes.h"
#include "Transfer.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace bench {

using corvane_test::Depth;
using corvane_test::World;
using Clock = std::chrono::steady_clock;

namespace {

// Median ms of runs of job, each finished by glFinish; the first run is not counted.
double MedianMs(int runs, const std::function<void()> &job) {
    // An untimed warm-up run comes first. Each run then ends with glFinish, so a time covers the
    // GPU work and not just its submission. For an even count the upper middle is taken: 4 runs
    // sorted give ms[2].
    job();
    gl::glFinish();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        job();
        gl::glFinish();
        ms.push_back(Seconds(start) * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

// One context and one 8-bit upload of the scene serve every row. The trivial pass time is the
// divisor for all the multiples.
std::string RunMask(const Options &options, corvane_test::TestHost &host) {
    const int runs = options.quick ? 3 : 15;
    corvane::RenderValues v = DefaultValues(host);
    Contexts ctx;
    auto &rd = *ctx.render;
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, kWidth, kHeight);
    corvane_test::RenderCall call(host);
    AEGP_SuiteHandler suites(call.in_data.pica_basicP);

    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Mask pass and transfers, %dx%d, one render thread; median ms of %d runs, and as a multiple\n"
                  "of the trivial pass (sample a texture, write it, RGBA32F to RGBA32F)\n",
                  kWidth, kHeight, runs);
    text += line;

    // UploadTexture fills in these three. The swizzle and the download for the same depth then use
    // them.
    size_t pixelSize = 0;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier = 1.0f;
    const auto scene8 = MakeScene(kWidth, kHeight, Depth::Bits8);
    World out8(kWidth, kHeight, Depth::Bits8);
    const gl::GLuint input = corvane::UploadTexture(rd, suites, PF_PixelFormat_ARGB32, scene8->def(), out8.def(),
                                                    &call.in_data, pixelSize, pixelType, multiplier);

    const TrivialPass trivial;
    const double trivialMs = MedianMs(runs, [&] { trivial.Draw(rd, input, kWidth, kHeight); });
    auto row = [&](const std::string &what, double ms) {
        // The multiple is ms / trivialMs: 6.0 ms against 1.5 ms gives 4.0x.
        std::snprintf(line, sizeof line, "%-28s %9.2f ms %8.1fx\n", what.c_str(), ms, ms / trivialMs);
        text += line;
        std::fputs(line, stderr); // progress
    };
    row("trivial pass", trivialMs);

    // Only the blur strength changes between rows. The key colour and threshold stay at the
    // plug-in defaults.
    for (float blur : {0.0f, 5.0f, 20.0f}) {
        v.blurStrength = blur;
        const double ms = MedianMs(runs, [&] {
            corvane::MaskPass(rd, kWidth, kHeight, input, v.keyColor, v.threshold, v.blurStrength, 1.0f);
        });
        row("mask pass, blur " + std::to_string(int(blur)), ms);
    }

    for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Float32}) {
        const auto scene = MakeScene(kWidth, kHeight, depth);
        World out(kWidth, kHeight, depth);
        const PF_PixelFormat format = corvane_test::FormatOf(depth);
        const double up = MedianMs(runs, [&] {
            corvane::UploadTexture(rd, suites, format, scene->def(), out.def(), &call.in_data, pixelSize,
                                   pixelType, multiplier);
        });
        // Before the download is timed, the output is swizzled once, untimed, into the target for
        // this depth's pixel type, using the multiplier the upload reported.
        AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(rd, corvane::SwizzleTarget(rd, pixelType));
        corvane::SwizzleGL(ctx.render, kWidth, kHeight, rd.outputTexture, multiplier);
        const double down = MedianMs(runs, [&] {
            corvane::DownloadTexture(ctx.render, suites, scene->def(), out.def(), &call.in_data, format, pixelSize,
                                     pixelType);
        });
        row(std::string("upload, ") + DepthName(depth), up);
        row(std::string("download, ") + DepthName(depth), down);
    }
    // The default framebuffer is left bound before the contexts are torn down on return.
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    return text;
}

} // namespace bench

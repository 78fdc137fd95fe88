// The overlay pass with the general program (RenderGL) and with the program
// made for the frame (DrawOverlay), as ratios to a trivial full-screen pass
// timed in the same run, and what building a frame's program costs.
#include "bench_pipeline.h"

#include "OverlayVariants.h"
#include "Transfer.h"
#include "Transfer_Atlas.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

using Clock = std::chrono::steady_clock;

namespace {

// Median seconds of `draw` followed by glFinish, over at least `minRuns` runs
// and about `budget` seconds.
double MedianSeconds(const std::function<void()> &draw, int minRuns, double budget) {
    std::vector<double> runs;
    const Clock::time_point start = Clock::now();
    while (int(runs.size()) < minRuns || Seconds(start) < budget) {
        const Clock::time_point t = Clock::now();
        draw();
        gl::glFinish();
        runs.push_back(Seconds(t));
        if (runs.size() >= 200) break;
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

std::string RunOverlayVariants(const Options &options, corvane_test::TestHost &host) {
    const int minRuns = options.quick ? 3 : 7;
    const double budget = options.quick ? 0.3 : 1.5;
    Contexts ctx;
    auto &rd = *ctx.render;
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, kWidth, kHeight);
    rd.digitAtlasTexture = corvane::LoadFontTexture();

    corvane_test::RenderCall call(host);
    const auto scene = MakeScene(kWidth, kHeight, corvane_test::Depth::Bits8);
    corvane_test::World out(kWidth, kHeight, corvane_test::Depth::Bits8);
    AEGP_SuiteHandler suites(call.in_data.pica_basicP);
    size_t pixelSize = 0;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier = 1.0f;
    // The render data keeps the input texture.
    const gl::GLuint input = corvane::UploadTexture(rd, suites, PF_PixelFormat_ARGB32, scene->def(), out.def(),
                                                    &call.in_data, pixelSize, pixelType, multiplier);

    const TrivialPass trivial;
    auto drawTrivial = [&] { trivial.Draw(rd, input, kWidth, kHeight); };
    drawTrivial();
    const double trivialAloneMs = MedianSeconds(drawTrivial, minRuns * 3, budget) * 1e3;

    const corvane::RenderValues defaults = DefaultValues(host);
    auto general = [&](const corvane::RenderValues &v, const corvane::BoundingBox &boxes) {
        return [&, v, boxes] {
            ClearTarget(rd, rd.outputTexture, kWidth, kHeight);
            corvane::RenderGLWithValues(ctx.render, kWidth, kHeight, input, v, v.showMask, v.alphaLayer, 1.0f,
                                        boxes);
        };
    };
    auto forFrame = [&](const corvane::RenderValues &v, const corvane::BoundingBox &boxes) {
        return [&, v, boxes] {
            ClearTarget(rd, rd.outputTexture, kWidth, kHeight);
            DrawOverlay(ctx.render, kWidth, kHeight, input, v, v.showMask, v.alphaLayer, 1.0f, boxes);
        };
    };

    struct Row {
        const char *name;
        int type, boxes;
    };
    const Row rows[] = {{"0 boxes", 0, 0},
                        {"10 boxes, Sequential", 0, 10},
                        {"64 boxes, Sequential", 0, 64},
                        {"64 boxes, MST", 3, 64}};
    constexpr int kRows = int(sizeof rows / sizeof rows[0]);
    std::vector<std::function<void()>> generals, frames;
    for (const Row &row : rows) {
        corvane::RenderValues v = defaults;
        v.connectionType = row.type;
        const corvane::BoundingBox boxes = GridBoxes(row.boxes);
        generals.push_back(general(v, boxes));
        frames.push_back(forFrame(v, boxes));
        frames.back()(); // first use builds the frame's programs
    }
    std::vector<double> generalMs;
    for (const auto &g : generals) {
        g();
        generalMs.push_back(MedianSeconds(g, minRuns, budget) * 1e3);
    }
    // The frame's draws and the trivial pass in turns, so that a change in
    // the machine's load touches every figure alike; medians of each.
    std::vector<std::vector<double>> turns(kRows + 1);
    const int rounds = options.quick ? 5 : 15;
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k <= kRows; ++k) {
            const Clock::time_point t = Clock::now();
            if (k == kRows) drawTrivial();
            else frames[k]();
            gl::glFinish();
            turns[k].push_back(Seconds(t) * 1e3);
        }
    for (auto &t : turns) std::sort(t.begin(), t.end());
    const double trivialMs = turns[kRows][rounds / 2];

    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Overlay pass, %dx%d, 8-bit, the plug-in's defaults (Blur Strength %.0f); median ms and x the "
                  "trivial pass (%.2f ms, taken in turns with the frame's draws; %.2f ms alone before them)\n",
                  kWidth, kHeight, defaults.blurStrength, trivialMs, trivialAloneMs);
    text += line;
    std::snprintf(line, sizeof line, "%-28s | %9s %7s | %9s %7s\n", "workload", "general", "x", "for frame", "x");
    text += line;
    for (int k = 0; k < kRows; ++k) {
        const double fm = turns[k][rounds / 2];
        std::snprintf(line, sizeof line, "%-28s | %9.2f %7.1f | %9.2f %7.2f\n", rows[k].name, generalMs[k],
                      generalMs[k] / trivialAloneMs, fm, fm / trivialMs);
        text += line;
    }
    std::snprintf(line, sizeof line, "MST 64 / Sequential 64: general %.2f, for frame %.2f\n",
                  generalMs[3] / generalMs[2], turns[3][rounds / 2] / turns[2][rounds / 2]);
    text += line;
    std::fputs(text.c_str(), stderr); // progress

    // Building a frame's programs: the compile and link of one, then the
    // first frame of new switches (which builds the rest of its programs and
    // pays for the driver's own code generation at each one's first draw)
    // over a second frame.
    std::vector<double> builds, firsts;
    const int markerTypes[3] = {0, 1, 2};
    for (int type = 0; type < 4; ++type)
        for (int marker : markerTypes) {
            corvane::RenderValues v = defaults;
            v.connectionType = type;
            v.markerType = marker;
            v.arrowsFilled = true; // settings the rows above did not build
            const corvane::BoundingBox boxes = GridBoxes(10);
            const corvane::OverlayUniforms u = corvane::WithOverlayArguments(
                v, v.showMask, v.alphaLayer, 1.0f, boxes,
                [](const auto &...a) { return corvane::MapOverlayUniforms(a...); });
            const Clock::time_point start = Clock::now();
            corvane::VariantProgram(rd, corvane::VariantFor(u));
            builds.push_back(Seconds(start) * 1e3);
            const auto f = forFrame(v, boxes);
            const Clock::time_point first = Clock::now();
            f();
            gl::glFinish();
            const double firstMs = Seconds(first) * 1e3;
            const Clock::time_point second = Clock::now();
            f();
            gl::glFinish();
            firsts.push_back(firstMs - Seconds(second) * 1e3);
        }
    std::sort(builds.begin(), builds.end());
    std::sort(firsts.begin(), firsts.end());
    std::snprintf(line, sizeof line,
                  "Programs for new switches (%zu sets): one program's compile and link median %.1f ms (max %.1f); "
                  "first frame's extra over the next, all of its programs built and first drawn, median %.1f ms "
                  "(max %.1f)\n",
                  builds.size(), builds[builds.size() / 2], builds.back(), firsts[firsts.size() / 2], firsts.back());
    text += line;
    return text;
}

} // namespace bench

// The frame pipeline of one render thread, stage by stage, in the plug-in's
// order, with glFinish after each stage so that each time holds its own work.
#include "bench_pipeline.h"

#include "Detection_GL.h"
#include "MaskPass.h"
#include "Passes.h"
#include "Transfer.h"
#include "Transfer_Atlas.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <cstdio>

namespace bench {

using corvane_test::Depth;
using corvane_test::World;
using Clock = std::chrono::steady_clock;

namespace {

// Seconds spent in each stage of one frame, plus the box count detection found.
struct StageTimes {
    double setup = 0, upload = 0, mask = 0, detect = 0, overlay = 0, swizzle = 0, download = 0, total = 0;
    size_t boxes = 0;
};

// Runs one frame on ctx.render: set-up, upload, mask, detection, overlay, swizzle and download,
// each timed by lap. Later stages use outputs of earlier ones (the pixel type, multiplier16bit,
// the key mask and the boxes), so the order cannot change.
StageTimes RenderByStages(Contexts &ctx, corvane_test::RenderCall &call, World &in, World &out,
                          const corvane::RenderValues &v) {
    AEGP_SuiteHandler suites(call.in_data.pica_basicP);
    const int w = in.width(), h = in.height();
    StageTimes t;
    const Clock::time_point start = Clock::now();
    Clock::time_point mark = start;
    // glFinish makes each lap wait for the GPU work queued in its stage, and resetting mark makes
    // the laps back to back.
    auto lap = [&mark] {
        gl::glFinish();
        const double s = Seconds(mark);
        mark = Clock::now();
        return s;
    };
    const auto &rd = ctx.render;
    {
        // The context must be current before any GL call; setup also counts the frame objects, and
        // loads the font texture only while it is 0.
        rd->SetPluginContext();
        AESDK_OpenGL::AESDK_OpenGL_InitResources(*rd, uint16_t(w), uint16_t(h));
        if (rd->digitAtlasTexture == 0) rd->digitAtlasTexture = corvane::LoadFontTexture();
        const PF_PixelFormat format = corvane_test::FormatOf(in.depth());
        t.setup = lap();

        size_t pixelSize = 0;
        gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
        float multiplier16bit = 1.0f;
        // Fills pixelSize, pixelType and multiplier16bit, which the mask, swizzle and download
        // stages read.
        const gl::GLuint input = corvane::UploadTexture(*rd, suites, format, in.def(), out.def(), &call.in_data,
                                                        pixelSize, pixelType, multiplier16bit);
        t.upload = lap();

        corvane::MaskPass(*rd, w, h, input, v.keyColor, v.threshold, v.blurStrength, multiplier16bit);
        t.mask = lap();

        // Reads keyMaskTexture, which MaskPass has just written.
        const corvane::BoundingBox boxes = corvane::CalculateBoundingBox(rd->keyMaskTexture, w, h, v.samplingStep);
        t.boxes = boxes.boxCount();
        t.detect = lap();

        // The output target is cleared before the overlay draws into it.
        ClearTarget(*rd, rd->outputTexture, w, h);
        DrawOverlay(rd, w, h, input, v, v.showMask, v.alphaLayer, multiplier16bit, boxes);
        t.overlay = lap();

        AESDK_OpenGL::AESDK_OpenGL_MakeReadyToRender(*rd, corvane::SwizzleTarget(*rd, pixelType));
        corvane::SwizzleGL(rd, w, h, rd->outputTexture, multiplier16bit);
        t.swizzle = lap();

        corvane::DownloadTexture(rd, suites, in.def(), out.def(), &call.in_data, format, pixelSize, pixelType);
        // Resetting the framebuffer and texture bindings leaves the next frame to start from the
        // defaults.
        gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
        gl::glBindTexture(gl::GL_TEXTURE_2D, 0);
        t.download = lap();
    }
    gl::glFinish();
    t.total = Seconds(start);
    return t;
}

// Takes a copy and sorts it: {3,1,2} gives 2 and {4,1,3,2} gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Median of each stage over the measured frames.
StageTimes MedianOf(const std::vector<StageTimes> &runs) {
    // field is a pointer to member, so one lambda serves every stage.
    auto pick = [&runs](double StageTimes::*field) {
        std::vector<double> v;
        for (const StageTimes &r : runs) v.push_back(r.*field);
        return Median(v);
    };
    StageTimes m;
    m.setup = pick(&StageTimes::setup);
    m.upload = pick(&StageTimes::upload);
    m.mask = pick(&StageTimes::mask);
    m.detect = pick(&StageTimes::detect);
    m.overlay = pick(&StageTimes::overlay);
    m.swizzle = pick(&StageTimes::swizzle);
    m.download = pick(&StageTimes::download);
    m.total = pick(&StageTimes::total);
    // Every run uses the same input, so the last run's box count stands for all of them.
    m.boxes = runs.empty() ? 0 : runs.back().boxes;
    return m;
}

} // namespace

// Makes one table row for each depth and Blur Strength, with median stage times from DefaultValues
// plus that blur; quick runs use only blur 5, at most 2 frames and 0.3 s per row.
std::string RunStages(const Options &options, corvane_test::TestHost &host) {
    const corvane::RenderValues defaults = DefaultValues(host);
    const std::vector<float> blurs = options.quick ? std::vector<float>{5.0f} : std::vector<float>{0.0f, 5.0f, 20.0f};
    const double budget = options.quick ? 0.3 : 1.5; // seconds of measured frames per row
    const int maxFrames = options.quick ? 2 : 10;

    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Stages of one frame, %dx%d, one render thread, glFinish after each stage; median ms\n"
                  "(first frame at each depth not counted; setup = context current + frame objects)\n",
                  kWidth, kHeight);
    text += line;
    std::snprintf(line, sizeof line, "%-7s %5s %6s | %6s %7s %7s %8s %8s %7s %8s | %8s %6s\n", "depth", "blur",
                  "frames", "setup", "upload", "mask", "rb+detect", "overlay", "swizzle", "download", "frame",
                  "boxes");
    text += line;

    // One set of contexts and one render call serve every row, which is why only the first frame
    // at each depth pays for first use.
    Contexts ctx;
    corvane_test::RenderCall call(host);
    for (Depth depth : {Depth::Bits8, Depth::Bits16, Depth::Float32}) {
        const auto in = MakeScene(kWidth, kHeight, depth);
        // The output world is reused for every blur at this depth.
        World out(kWidth, kHeight, depth);
        bool warm = false;
        for (float blur : blurs) {
            corvane::RenderValues v = defaults;
            v.blurStrength = blur;
            // The first frame at a depth pays for first use (program variants,
            // frame objects); the Blur Strength is only a uniform.
            if (!warm) RenderByStages(ctx, call, *in, out, v);
            warm = true;
            std::vector<StageTimes> runs;
            const Clock::time_point start = Clock::now();
            // Renders at least one frame and at most maxFrames, and stops early once the budget is
            // spent: with 1.5 s, frames of 0.2 s stop after 8.
            while (runs.size() < size_t(maxFrames) && (runs.empty() || Seconds(start) < budget))
                runs.push_back(RenderByStages(ctx, call, *in, out, v));
            const StageTimes m = MedianOf(runs);
            auto ms = [](double s) { return s * 1e3; };
            std::snprintf(line, sizeof line,
                          "%-7s %5.0f %6zu | %6.2f %7.2f %7.2f %8.2f %8.2f %7.2f %8.2f | %8.2f %6zu\n",
                          DepthName(depth), blur, runs.size(), ms(m.setup), ms(m.upload), ms(m.mask),
                          ms(m.detect), ms(m.overlay), ms(m.swizzle), ms(m.download), ms(m.total), m.boxes);
            text += line;
            // Each row is also printed to stderr as soon as it is ready.
            std::fputs(line, stderr); // progress
        }
    }
    return text;
}

} // namespace bench

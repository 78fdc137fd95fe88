// The overlay pass alone under connection workloads: boxes on a grid, every
// connection type, labels, dashes and arrows on; the embedded overlay program
// and, when its text switches culling with a "#define CORVANE_CULL 1" line, the
// same program built with culling off.
#include "bench_pipeline.h"

#include "Corvane_Shaders.h"
#include "Transfer.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <optional>
#include <sstream>

namespace bench {

using corvane_test::Depth;
using Clock = std::chrono::steady_clock;
using AESDK_OpenGL::AESDK_OpenGL_EffectRenderData;

namespace {

// The overlay text with its culling line set to 0, or nothing when it has no
// such line.
std::optional<std::string> WithoutCulling(const std::string &text) {
    std::istringstream lines(text);
    std::string out, line;
    bool found = false;
    while (std::getline(lines, line)) {
        std::string s = line;
        const size_t hash = s.find_first_not_of(" \t");
        bool match = false;
        if (hash != std::string::npos && s[hash] == '#') {
            std::istringstream words(s.substr(hash + 1));
            std::string define, name, value, rest;
            words >> define >> name >> value;
            match = define == "define" && name == "CORVANE_CULL" && value == "1" &&
                    (!(words >> rest) || rest.rfind("//", 0) == 0);
        }
        if (match && !found) {
            out += "#define CORVANE_CULL 0\n";
            found = true;
        } else {
            out += line + "\n";
        }
    }
    if (!found) return std::nullopt;
    return out;
}

// A program the bench built, deleted when it goes.
class Program {
public:
    explicit Program(gl::GLuint name) : name_(name) {}
    ~Program() {
        if (name_) gl::glDeleteProgram(name_);
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    gl::GLuint get() const { return name_; }

private:
    gl::GLuint name_;
};

// Puts another overlay program into the render data while alive.
class OverlayProgramSwap {
public:
    OverlayProgramSwap(AESDK_OpenGL_EffectRenderData &rd, gl::GLuint program)
        : rd_(rd), saved_(rd.overlayProgram) {
        rd_.overlayProgram = program;
    }
    ~OverlayProgramSwap() { rd_.overlayProgram = saved_; }
    OverlayProgramSwap(const OverlayProgramSwap &) = delete;
    OverlayProgramSwap &operator=(const OverlayProgramSwap &) = delete;

private:
    AESDK_OpenGL_EffectRenderData &rd_;
    gl::GLuint saved_;
};

struct Frame {
    int width, height;
    std::unique_ptr<Texture> input; // the scene, 8-bit
};

Frame MakeFrame(AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height,
                corvane_test::RenderCall &call) {
    const auto scene = MakeScene(width, height, Depth::Bits8);
    corvane_test::World out(width, height, Depth::Bits8);
    AEGP_SuiteHandler suites(call.in_data.pica_basicP);
    size_t pixelSize = 0;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier = 1.0f;
    Frame f{width, height, nullptr};
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(width), uint16_t(height));
    corvane::UploadTexture(rd, suites, PF_PixelFormat_ARGB32, scene->def(), out.def(), &call.in_data, pixelSize,
                           pixelType, multiplier);
    // The frame keeps the picture; the render data makes itself another input texture.
    f.input = std::make_unique<Texture>(std::exchange(rd.inputTexture, 0u));
    return f;
}

// A sample of the frame for passes too long to render whole: strips of full
// width spread over its height, each drawn alone through a scissor. Whole rows
// keep every one of the rasteriser's tile columns busy, and the strips see the
// boxes where they are.
struct Sample {
    int strips, rows; // 0 strips: the whole frame
};
constexpr Sample kWhole{0, 0};
// Growing samples, smallest first.
constexpr Sample kSamples[4] = {{1, 1}, {5, 2}, {5, 8}, {5, 32}};

// Seconds of one overlay pass with program over the sample of the frame.
double TimeOverlay(Contexts &ctx, gl::GLuint program, const Frame &f, const corvane::RenderValues &v,
                   const corvane::BoundingBox &boxes, Sample sample = kWhole) {
    auto &rd = *ctx.render;
    OverlayProgramSwap swap(rd, program);
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(f.width), uint16_t(f.height));
    ClearTarget(rd, rd.outputTexture, f.width, f.height);
    gl::glFinish();
    double seconds = 0;
    const int draws = sample.strips > 0 ? sample.strips : 1;
    for (int i = 0; i < draws; ++i) {
        if (sample.strips > 0) {
            gl::glEnable(gl::GL_SCISSOR_TEST);
            const int y = (2 * i + 1) * f.height / (2 * sample.strips) - sample.rows / 2;
            gl::glScissor(0, y, f.width, sample.rows);
        }
        const Clock::time_point start = Clock::now();
        // The general program (or the one swapped in); the frame's own programs
        // are timed by RunOverlayVariants.
        corvane::RenderGLWithValues(ctx.render, f.width, f.height, f.input->get(), v, v.showMask, v.alphaLayer, 1.0f,
                                    boxes);
        gl::glFinish();
        seconds += Seconds(start);
    }
    gl::glDisable(gl::GL_SCISSOR_TEST);
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    return seconds;
}

long ConnectionsPerPixel(int type, long n) {
    if (n < 2) return 0;
    switch (type) {
    case 0: return n == 2 ? 1 : n;
    case 1: return n - 1;
    case 2: return n * (n - 1) / 2;
    case 3: return std::min(n, 64L) - 1;
    }
    return 0;
}

const char *const kTypeNames[4] = {"Sequential", "Star", "Full", "MST"};

struct Limits {
    double fullFrame; // predicted seconds above which the full frame is not rendered
    double probe;     // predicted seconds above which the next smaller frame is not rendered
    double budget;    // seconds of measured full frames per cell
    int maxFrames;
};

double Rows(Sample s) { return double(s.strips) * s.rows; }

// ms of one 1920x1080 overlay pass. Samples of growing size predict it by
// pixel count; when none predicts a whole pass within the limit, the figure
// is that prediction from the largest sample that could be drawn in time, and
// note names it ("e<i>" for kSamples[i]).
double MeasureCell(Contexts &ctx, gl::GLuint program, const Frame &full, const corvane::RenderValues &v,
                   const corvane::BoundingBox &boxes, const Limits &lim, std::string &note) {
    note.clear();
    constexpr int kLast = int(sizeof kSamples / sizeof kSamples[0]) - 1;
    for (int i = 0; i <= kLast; ++i) {
        const double predicted = TimeOverlay(ctx, program, full, v, boxes, kSamples[i]) * full.height / Rows(kSamples[i]);
        if (predicted <= lim.fullFrame) break;
        if (i == kLast || predicted * Rows(kSamples[i + 1]) / full.height > lim.probe) {
            note = "e" + std::to_string(i);
            return predicted * 1e3;
        }
    }
    std::vector<double> runs;
    const Clock::time_point start = Clock::now();
    while (runs.size() < size_t(lim.maxFrames) && (runs.empty() || Seconds(start) < lim.budget))
        runs.push_back(TimeOverlay(ctx, program, full, v, boxes));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2] * 1e3;
}

} // namespace

std::string RunConnections(const Options &options, corvane_test::TestHost &host) {
    corvane::RenderValues v = DefaultValues(host);
    v.textEnabled = v.linesEnabled = v.dashesEnabled = v.arrowsEnabled = true;
    const Limits lim = options.quick ? Limits{1.0, 0.5, 0.2, 2} : Limits{2.0, 2.0, 1.0, 5};
    const std::vector<int> counts = options.quick ? std::vector<int>{16, 64} : std::vector<int>{16, 64, 512};

    Contexts ctx;
    corvane_test::RenderCall call(host);
    const Frame full = MakeFrame(*ctx.render, kWidth, kHeight, call);
    AESDK_OpenGL::AESDK_OpenGL_InitResources(*ctx.render, kWidth, kHeight); // builds the embedded programs

    struct Variant {
        std::string name;
        gl::GLuint program;
    };
    std::vector<Variant> variants;
    std::unique_ptr<Program> uncull;
    std::string note;
    const std::string text(reinterpret_cast<const char *>(fragment_shader_data), fragment_shader_data_len);
    if (const std::optional<std::string> off = WithoutCulling(text)) {
        try {
            uncull = std::make_unique<Program>(AESDK_OpenGL::AESDK_OpenGL_InitShaderFromBinary(
                reinterpret_cast<const char *>(vertex_shader_data), vertex_shader_data_len, off->data(),
                uint32_t(off->size())));
            variants = {{"cull on", ctx.render->overlayProgram}, {"cull off", uncull->get()}};
        } catch (...) {
            note = "The program with CORVANE_CULL 0 did not build; only the embedded program is timed.\n";
        }
    } else {
        note = "The overlay program has no \"#define CORVANE_CULL 1\" line: no culling comparison.\n";
    }
    if (variants.empty()) variants = {{"overlay", ctx.render->overlayProgram}};

    // First use of each program compiles its draw state; keep that out of the cells.
    for (const Variant &var : variants) TimeOverlay(ctx, var.program, full, v, GridBoxes(2), kSamples[0]);

    std::string out;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Overlay pass alone, %dx%d, 8-bit, labels, markers, dashes and arrows on, Blur Strength %.0f; ms\n",
                  kWidth, kHeight, v.blurStrength);
    out += line;
    out += note;
    std::snprintf(line, sizeof line, "%-10s %5s %10s", "type", "boxes", "conn/px");
    out += line;
    for (const Variant &var : variants) {
        std::snprintf(line, sizeof line, " | %12s", var.name.c_str());
        out += line;
    }
    out += "\n";

    auto row = [&](const char *type, int n, long conn, const corvane::RenderValues &rv) {
        std::snprintf(line, sizeof line, "%-10s %5d %10ld", type, n, conn);
        std::string r = line;
        const corvane::BoundingBox boxes = GridBoxes(n);
        for (const Variant &var : variants) {
            std::string mark;
            const double ms = MeasureCell(ctx, var.program, full, rv, boxes, lim, mark);
            std::snprintf(line, sizeof line, ms < 1e4 ? " | %10.1f%-2s" : " | %10.0f%-2s", ms, mark.c_str());
            r += line;
        }
        r += "\n";
        std::fputs(r.c_str(), stderr); // progress
        out += r;
    };
    row("(none)", 0, 0, v);
    for (int type = 0; type < 4; ++type)
        for (int n : counts) {
            corvane::RenderValues rv = v;
            rv.connectionType = type;
            row(kTypeNames[type], n, ConnectionsPerPixel(type, n), rv);
        }
    out += "e0..e3: not rendered whole (too long: Full at 512 boxes without culling is ~2.7e11 curve\n"
           "evaluations); extrapolated by pixel count from full-width strips through a scissor: e0 one row at\n"
           "mid-height, e1/e2/e3 five strips of 2/8/32 rows spread over the height.\n";
    return out;
}

} // namespace bench

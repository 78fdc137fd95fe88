// The overlay pass alone under connection workloads: boxes on a grid, every
// connection type, labels, dashes and arrows on; the embedded overlay program
// and, when its text switches culling with a "#define CORVANE_CULL 1" line, the
// same program built with culling off.
#include "bench_pipeline.h"

#include "Corvane_Shaders.h"
#include "Transfer.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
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
    std::unique_ptr<Texture> input; // the scene at this size, 8-bit
    double scale() const { return double(kWidth) * kHeight / (double(width) * height); }
};

Frame MakeFrame(int width, int height, corvane_test::RenderCall &call) {
    const auto scene = MakeScene(width, height, Depth::Bits8);
    corvane_test::World out(width, height, Depth::Bits8);
    AEGP_SuiteHandler suites(call.in_data.pica_basicP);
    size_t pixelSize = 0;
    gl::GLenum pixelType = gl::GL_UNSIGNED_BYTE;
    float multiplier = 1.0f;
    Frame f{width, height, nullptr};
    f.input = std::make_unique<Texture>(corvane::UploadTexture(suites, PF_PixelFormat_ARGB32, scene->def(), out.def(),
                                                               &call.in_data, pixelSize, pixelType, multiplier));
    return f;
}

// Seconds of one overlay pass with program over frame.
double TimeOverlay(Contexts &ctx, gl::GLuint program, const Frame &f, const corvane::RenderValues &v,
                   const corvane::BoundingBox &boxes) {
    auto &rd = *ctx.render;
    OverlayProgramSwap swap(rd, program);
    AESDK_OpenGL::AESDK_OpenGL_InitResources(rd, uint16_t(f.width), uint16_t(f.height));
    ClearTarget(rd, rd.outputTexture, f.width, f.height);
    gl::glFinish();
    const Clock::time_point start = Clock::now();
    DrawOverlay(ctx.render, f.width, f.height, f.input->get(), v, v.showMask, v.alphaLayer, 1.0f, boxes);
    gl::glFinish();
    const double s = Seconds(start);
    gl::glBindFramebuffer(gl::GL_FRAMEBUFFER, 0);
    return s;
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
    double probe;     // predicted seconds above which the middle probe is not rendered
    double budget;    // seconds of measured full frames per cell
    int maxFrames;
};

// ms of one 1920x1080 overlay pass, measured or extrapolated from a smaller
// frame by pixel count; note says which.
double MeasureCell(Contexts &ctx, gl::GLuint program, const Frame &full, const Frame &probe, const Frame &tiny,
                   const corvane::RenderValues &v, const corvane::BoundingBox &boxes, const Limits &lim,
                   std::string &note) {
    const double tTiny = TimeOverlay(ctx, program, tiny, v, boxes);
    const double predicted = tTiny * tiny.scale();
    if (predicted <= lim.fullFrame) {
        std::vector<double> runs;
        const Clock::time_point start = Clock::now();
        while (runs.size() < size_t(lim.maxFrames) && (runs.empty() || Seconds(start) < lim.budget))
            runs.push_back(TimeOverlay(ctx, program, full, v, boxes));
        std::sort(runs.begin(), runs.end());
        note = "";
        return runs[runs.size() / 2] * 1e3;
    }
    if (tTiny * tiny.scale() / probe.scale() <= lim.probe) {
        note = "e1"; // from one pass at the probe size
        return TimeOverlay(ctx, program, probe, v, boxes) * probe.scale() * 1e3;
    }
    note = "e2"; // from one pass at the tiny size
    return predicted * 1e3;
}

} // namespace

std::string RunConnections(const Options &options, corvane_test::TestHost &host) {
    corvane::RenderValues v = DefaultValues(host);
    v.textEnabled = v.linesEnabled = v.dashesEnabled = v.arrowsEnabled = true;
    const Limits lim = options.quick ? Limits{0.5, 0.5, 0.2, 2} : Limits{3.0, 2.0, 1.0, 5};
    const std::vector<int> counts = options.quick ? std::vector<int>{16, 64} : std::vector<int>{16, 64, 512};

    Contexts ctx;
    corvane_test::RenderCall call(host);
    const Frame full = MakeFrame(kWidth, kHeight, call);
    const Frame probe = MakeFrame(240, 135, call);
    const Frame tiny = MakeFrame(64, 36, call);
    AESDK_OpenGL::AESDK_OpenGL_InitResources(*ctx.render, 64, 36); // builds the embedded programs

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
    for (const Variant &var : variants) TimeOverlay(ctx, var.program, tiny, v, GridBoxes(2));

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
        std::snprintf(line, sizeof line, " | %10s", var.name.c_str());
        out += line;
    }
    out += "\n";

    auto row = [&](const char *type, int n, long conn, const corvane::RenderValues &rv) {
        std::snprintf(line, sizeof line, "%-10s %5d %10ld", type, n, conn);
        std::string r = line;
        const corvane::BoundingBox boxes = GridBoxes(n);
        for (const Variant &var : variants) {
            std::string mark;
            const double ms = MeasureCell(ctx, var.program, full, probe, tiny, rv, boxes, lim, mark);
            std::snprintf(line, sizeof line, " | %8.1f%-2s", ms, mark.c_str());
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
    out += "e1: extrapolated by pixel count from one 240x135 pass; e2: from one 64x36 pass (a full frame\n"
           "would take too long, e.g. Full at 512 boxes without culling is ~2.7e11 curve evaluations).\n";
    return out;
}

} // namespace bench

// The synthetic frame, the box grids and the parameter values of the bench.
#include "bench_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace bench {

using corvane_test::Depth;
using corvane_test::World;

// Elapsed seconds since `since` on the steady clock, as a double.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The second field of /proc/self/statm is the resident page count, which is scaled by the page
// size to MiB; if the file cannot be read, resident stays 0 and the result is 0.
double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the command and parses every output line with format, which must take count doubles (%lf),
// count being at most 8; each line that matches replaces numbers, so the last one wins. Returns
// false, with numbers untouched, if popen fails or no line matched.
bool ChildResult(const std::string &command, const char *format, int count, std::vector<double> &numbers) {
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char buffer[512];
    bool got = false;
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        double v[8] = {};
        if (std::sscanf(buffer, format, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]) == count) {
            numbers.assign(v, v + count);
            got = true;
        }
    }
    pclose(pipe);
    return got;
}

// Any value outside the three enumerators gives "?".
const char *DepthName(Depth depth) {
    switch (depth) {
    case Depth::Bits8: return "8-bit";
    case Depth::Bits16: return "16-bit";
    case Depth::Float32: return "float";
    }
    return "?";
}

namespace {

// Disc centres and radii as fractions of the frame height; none touch.
struct Disc {
    float x, y, r;
};
constexpr Disc kDiscs[10] = {
    {0.15f, 0.20f, 0.06f}, {0.40f, 0.15f, 0.04f}, {0.70f, 0.20f, 0.08f}, {0.90f, 0.35f, 0.05f},
    {0.20f, 0.55f, 0.07f}, {0.50f, 0.50f, 0.05f}, {0.80f, 0.65f, 0.06f}, {0.10f, 0.85f, 0.04f},
    {0.45f, 0.85f, 0.08f}, {0.70f, 0.90f, 0.03f},
};

// 0..255 colour of pixel (x, y): green inside a disc, a dark gradient elsewhere.
void SceneColour(int x, int y, int width, int height, int rgb[3]) {
    // Sampling at pixel centres keeps fx and fy strictly inside 0..1.
    const float fx = (x + 0.5f) / float(width);
    const float fy = (y + 0.5f) / float(height);
    for (const Disc &d : kDiscs) {
        // Scaling dx by width/height measures both axes in frame heights, so discs stay round; at
        // 960x540 that factor is about 1.78.
        const float dx = (fx - d.x) * float(width) / float(height);
        const float dy = fy - d.y;
        // The first disc that holds the pixel decides, and its colour is pure green.
        if (dx * dx + dy * dy <= d.r * d.r) {
            rgb[0] = 0, rgb[1] = 255, rgb[2] = 0;
            return;
        }
    }
    // Outside the discs, red runs 40 to 160 and blue 150 to 90 across the frame, and green only 30
    // to 70 down it, so the background stays far from pure green.
    rgb[0] = int(40 + 120 * fx);
    rgb[1] = int(30 + 40 * fy);
    rgb[2] = int(90 + 60 * (1.0f - fx));
}

} // namespace

// Paints SceneColour into a new world at the given depth, with every pixel fully opaque.
std::shared_ptr<World> MakeScene(int width, int height, Depth depth) {
    auto world = std::make_shared<World>(width, height, depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int c[3];
            SceneColour(x, y, width, height, c);
            switch (depth) {
            case Depth::Bits8:
                // The channel order is alpha, red, green, blue, as the PF_Pixel types lay it out.
                world->At8(x, y) = PF_Pixel8{255, A_u_char(c[0]), A_u_char(c[1]), A_u_char(c[2])};
                break;
            case Depth::Bits16: {
                // 16-bit channels run 0..32768, so 255 maps to 32768 and 128 to 16448.
                auto s = [](int v) { return A_u_short(v * 32768 / 255); };
                world->At16(x, y) = PF_Pixel16{32768, s(c[0]), s(c[1]), s(c[2])};
                break;
            }
            case Depth::Float32:
                // Float channels run 0..1.
                world->AtF(x, y) = PF_PixelFloat{1.0f, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
                break;
            }
        }
    return world;
}

// Builds an 8-bit frame that has only the gradient plus one green square per GridBoxes(n) box.
std::shared_ptr<World> MakeGridScene(int width, int height, int n) {
    auto world = MakeScene(width, height, Depth::Bits8);
    // The discs go under the gradient again; then n squares of green, a third
    // of a grid cell a side, on the grid of GridBoxes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = (x + 0.5f) / float(width), fy = (y + 0.5f) / float(height);
            // The same gradient as SceneColour, painted over every pixel, which erases the discs.
            world->At8(x, y) = PF_Pixel8{255, A_u_char(40 + 120 * fx), A_u_char(30 + 40 * fy),
                                         A_u_char(90 + 60 * (1.0f - fx))};
        }
    const corvane::BoundingBox grid = GridBoxes(n);
    for (std::size_t k = 0; k < grid.boxCount(); ++k) {
        const float *b = &grid.coords[k * 4];
        // Box corners are fractions of the frame, so the centre is scaled to pixels.
        const float cx = (b[0] + b[2]) * 0.5f * width, cy = (b[1] + b[3]) * 0.5f * height;
        // A box is 0.6 of a cell wide, so half = 0.6*cell/3.6 = cell/6 and the square's side is a
        // third of the cell width; both axes use this width-based half, which makes it square.
        const float half = (b[2] - b[0]) * width / 3.6f;
        for (int y = int(cy - half); y <= int(cy + half); ++y)
            for (int x = int(cx - half); x <= int(cx + half); ++x) world->At8(x, y) = PF_Pixel8{255, 0, 255, 0};
    }
    return world;
}

// Lays n boxes out row by row on a grid close to 16:9; n of 0 or less gives no boxes. For n = 10,
// ceil(sqrt(17.8)) gives 5 columns and 2 rows; for n = 64, 11 columns and 6 rows.
corvane::BoundingBox GridBoxes(int n) {
    corvane::BoundingBox boxes;
    if (n <= 0) return boxes;
    const int cols = std::max(1, int(std::ceil(std::sqrt(n * 16.0 / 9.0))));
    const int rows = (n + cols - 1) / cols;
    const float cw = 1.0f / float(cols), ch = 1.0f / float(rows);
    for (int i = 0; i < n; ++i) {
        const float cx = (float(i % cols) + 0.5f) * cw;
        const float cy = (float(i / cols) + 0.5f) * ch;
        // Each box reaches 0.3 of a cell either side of the centre, 60% of the cell, so neighbours
        // never touch.
        boxes.addBox(cx - 0.3f * cw, cy - 0.3f * ch, cx + 0.3f * cw, cy + 0.3f * ch);
    }
    return boxes;
}

// Runs ParamsSetup, makes a fresh instance with the key colour set, and copies at most PARAM_COUNT
// values; any slot left unfilled stays zeroed. Throws std::runtime_error if ParamsSetup fails.
corvane::RenderValues DefaultValues(corvane_test::TestHost &host) {
    corvane_test::RenderCall setup(host);
    if (host.ParamsSetup(setup) != PF_Err_NONE) throw std::runtime_error("PARAMS_SETUP failed");
    corvane_test::Instance instance(host);
    instance.SetColor(PARAM_KEY_COLOR, kKeyGreen);
    PF_ParamDef params[PARAM_COUNT];
    std::memset(params, 0, sizeof(params));
    for (int i = 0; i < PARAM_COUNT && size_t(i) < instance.size(); ++i) params[i] = instance.Value(i);
    return corvane::TakeRenderValues(params);
}

} // namespace bench

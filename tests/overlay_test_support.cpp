/*
 * Holds a single lazily built render context per process and the programs made on it, then
 * compares GPU images with the CPU model. Each accessor calls context() in its initialiser, so the
 * context exists before any program is compiled against its render data. shippedOverlay and
 * unculledOverlay each compile once, while frameOverlay draws through the per-frame path on the
 * same render data. sameBytes demands identical bytes; compareWithModel allows a per-channel
 * tolerance against overlay_model::shade and reports the count, the worst error and the first
 * failing pixel. The remaining helpers turn pixel positions into normalised boxes and set up
 * uniforms.
 */
#include "overlay_test_support.h"

#include "support/render_context.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace corvane_test {

namespace {

// A render data of the plug-in's context layer; the programs below are made on it.
SharedRenderContext& context()
{
    // A function-local static is built on first call and lives until exit, so every helper and
    // test in the process shares this one context.
    static SharedRenderContext ctx;
    return ctx;
}

} // namespace

AESDK_OpenGL::AESDK_OpenGL_EffectRenderData& overlayRenderData()
{
    return *context().renderData;
}

OverlayGpu& shippedOverlay()
{
    // Compiled on first use only; later calls, even with a different frame size, return the same
    // program.
    static OverlayGpu gpu(overlaySource(), *context().renderData);
    return gpu;
}

std::vector<overlay_model::Vec4f> frameOverlay(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                                               const overlay_model::Boxes& boxes,
                                               const overlay_model::AtlasCells& atlas, size_t maxListEntries)
{
    return renderForTheFrame(*context().renderData, frame, u, boxes, atlas, maxListEntries);
}

OverlayGpu& unculledOverlay()
{
    static OverlayGpu gpu(overlaySourceWithoutCulling(), *context().renderData);
    return gpu;
}

testing::AssertionResult sameBytes(const Image& expected, const Image& actual, int width)
{
    // Checking sizes first lets the loop index both images with the same i.
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << expected.size() << " pixels against " << actual.size();
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp(&expected[i], &actual[i], sizeof expected[i]) != 0) {
            const auto& a = expected[i];
            const auto& b = actual[i];
            // The flat index splits into column i % width and row i / width; only the first
            // differing pixel is reported.
            return testing::AssertionFailure() << "pixel " << i % width << ", " << i / width << ": (" << a[0] << ", "
                                               << a[1] << ", " << a[2] << ", " << a[3] << ") against (" << b[0]
                                               << ", " << b[1] << ", " << b[2] << ", " << b[3] << ")";
        }
    return testing::AssertionSuccess();
}

overlay_model::AtlasCells codedAtlas()
{
    std::array<float, 13> cells;
    // Glyph i reads 0.31 + 0.015 i, running from 0.31 for glyph 0 to 0.49 for glyph 12.
    for (int i = 0; i < 13; ++i)
        cells[i] = 0.31f + 0.015f * float(i);
    return cells;
}

const overlay_model::Vec4f& pixel(const Image& img, int width, int x, int y)
{
    // Row-major with row 0 first; converting y to size_t before the multiply keeps large frames
    // from overflowing int.
    return img[static_cast<size_t>(y) * width + x];
}

Mismatch compareWithModel(const Image& gpu, const overlay_model::Scene& scene, double tolerance,
                          const std::function<bool(int, int)>& compare)
{
    Mismatch m;
    const int w = scene.frame->width, h = scene.frame->height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixels the filter rejects are skipped entirely: they add neither to the count nor to
            // worst.
            if (compare && !compare(x, y))
                continue;
            overlay_model::Rgba want = overlay_model::shade(scene, x, y);
            const auto& got = pixel(gpu, w, x, y);
            // The error is the largest absolute difference over the four channels, so one bad
            // channel is enough to fail a pixel.
            double err = std::max({std::abs(got[0] - want.r), std::abs(got[1] - want.g),
                                   std::abs(got[2] - want.b), std::abs(got[3] - want.a)});
            // Written as a negated <= so that a NaN error also counts as a mismatch.
            if (!(err <= tolerance)) {
                // Only the first mismatch is put into words; the rest just raise the count.
                if (m.count == 0) {
                    std::ostringstream s;
                    s << "pixel (" << x << ", " << y << "): gpu (" << got[0] << ", " << got[1] << ", " << got[2]
                      << ", " << got[3] << ") model (" << want.r << ", " << want.g << ", " << want.b << ", "
                      << want.a << ")";
                    m.first = s.str();
                }
                ++m.count;
            }
            if (!(err <= m.worst))
                m.worst = err;
        }
    return m;
}

Mismatch renderAndCompare(const overlay_model::Frame& frame, const overlay_model::Uniforms& u,
                          const overlay_model::Boxes& boxes, const overlay_model::AtlasCells& atlas,
                          double tolerance)
{
    // The GPU image and the model scene are built from the same frame, uniforms, boxes and atlas,
    // so any difference comes from the shading alone.
    Image gpu = shippedOverlay().render(frame, u, boxes, atlas);
    return compareWithModel(gpu, overlay_model::makeScene(frame, u, boxes, atlas), tolerance);
}

overlay_model::Vec4f pixelBox(double x0, double y0, double x1, double y1, int width, int height)
{
    // Divides pixel edges by the frame size, giving normalised (x0, y0, x1, y1); for example
    // pixelBox(480, 540, 960, 810, 1920, 1080) gives (0.25, 0.5, 0.5, 0.75).
    return {float(x0 / width), float(y0 / height), float(x1 / width), float(y1 / height)};
}

overlay_model::Vec4f boxAround(double cx, double cy, double half, int width, int height)
{
    // A box 2·half on each side; for example boxAround(100, 50, 10, 200, 100) gives (0.45, 0.4,
    // 0.55, 0.6), whose centre is again (100, 50) pixels.
    return pixelBox(cx - half, cy - half, cx + half, cy + half, width, height);
}

// Pixels whose distance from the end rounds within a hair of .5 may land in a
// dash or a gap depending on float rounding; they are left out.
overlay_model::Uniforms linesOnly(int type)
{
    // Apart from the alpha layer mode, the line switch, colour and type, every field keeps its
    // Uniforms default, so markers, boxes and text stay as the defaults leave them.
    overlay_model::Uniforms u;
    u.alphaLayerMode = 1;
    u.linesEnabled = 1;
    u.lineColor = {0, 1, 1, 1};
    u.connectionType = type;
    return u;
}

} // namespace corvane_test

/*
 * Links the overlay model to plug-in runs seen from the host: MakeWorld draws a Picture into a
 * host world, TexelsOf reads it back as the input texture holds it, ApplyParams sets an Instance
 * from model uniforms and returns them as the plug-in sends them, and CompareWithModel checks
 * every output pixel against the model's shade. Host pixels are straight (alpha, red, green, blue)
 * at the depth's host scale, and the model's are premultiplied. Each compared pixel gets a
 * tolerance by what covers it plus the depth's quantisation, and pixel centres that rounding could
 * put either side of an edge are counted as skipped instead.
 */
#include "scene_frames.h"

#include "Corvane.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

using namespace overlay_model;

namespace scene_test {

namespace {

// Clamps to 0..1, then rounds to the nearest code: 0.5 gives 127.5, which rounds to 128.
A_u_char Byte(float v) { return A_u_char(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The model's vector is (red, green, blue, alpha); the host pixel here starts with alpha, so the
// components are rotated.
PF_Pixel HostColour(const Vec4f& c) { return {Byte(c[3]), Byte(c[0]), Byte(c[1]), Byte(c[2])}; }

// As the plug-in turns a colour parameter into a vec4.
Vec4f SentColour(const PF_Pixel& p) { return {p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f, p.alpha / 255.0f}; }

// Choices 1 to 6 stand for steps 2, 4, 8, 16, 32 and 64: step 8 gives choice 3, and steps such as
// 1, 3 or 128 throw.
A_long DetectionQuality(int step) {
    for (A_long choice = 1, s = 2; choice <= 6; ++choice, s *= 2)
        if (s == step) return choice;
    throw std::invalid_argument("no Detection Quality has that step");
}

// Normalised straight (alpha, red, green, blue) of an output pixel.
Vec4f HostPixel(const World& w, int x, int y) {
    // 16-bit host pixels are read over 32768, the host's 16-bit white; float falls out of the
    // switch to the shared read below.
    switch (w.depth()) {
    case Depth::Bits8: {
        const PF_Pixel8& p = reinterpret_cast<const PF_Pixel8*>(w.Row(y))[x];
        return {p.alpha / 255.0f, p.red / 255.0f, p.green / 255.0f, p.blue / 255.0f};
    }
    case Depth::Bits16: {
        const PF_Pixel16& p = reinterpret_cast<const PF_Pixel16*>(w.Row(y))[x];
        return {p.alpha / 32768.0f, p.red / 32768.0f, p.green / 32768.0f, p.blue / 32768.0f};
    }
    case Depth::Float32:
        break;
    }
    const PF_PixelFloat& p = reinterpret_cast<const PF_PixelFloat*>(w.Row(y))[x];
    return {p.alpha, p.red, p.green, p.blue};
}

// Half a code of the depth, in normalised units.
double HalfCode(Depth depth) {
    // 8-bit gives about 0.00196, 16-bit about 0.0000153, and float 0.
    return depth == Depth::Bits8 ? 0.5 / 255 : depth == Depth::Bits16 ? 0.5 / 32768 : 0.0;
}

// A pixel centre within a hair of an edge of a glyph box or a label's area.
bool OnALabelEdge(const Scene& s, V2 p) { return s.u.textEnabled && onLabelEdge(s, p); }

// A pixel centre within a hair of the edge of a fill or of a border band.
bool OnABoxEdge(const Scene& s, V2 p) {
    // Probes four diagonal points 0.001 pixel away; if any of them differs from the centre in
    // border or fill membership, the centre counts as on an edge.
    if (!s.u.boxEnabled) return false;
    for (const BoxGeometry& b : s.boxes)
        for (V2 j : {V2{1e-3, 1e-3}, V2{1e-3, -1e-3}, V2{-1e-3, 1e-3}, V2{-1e-3, -1e-3}})
            if (inBorder(b, p + j, s.u) != inBorder(b, p, s.u) || inFill(b, p + j) != inFill(b, p)) return true;
    return false;
}

// How far a pixel's colour may move with the atlas median of every glyph
// that covers it, over kAtlasMedianSpan either way; negative outside glyphs.
double LabelAllowance(const Scene& s, V2 p) {
    // -1 marks a pixel that no glyph covers.
    if (!s.u.textEnabled || !s.atlasImage) return -1;
    double allowance = -1;
    for (const LabelLayout& l : s.labels)
        for (const GlyphBox& g : l.glyphs) {
            if (!(p.x >= g.x0 && p.x < g.x1 && p.y >= g.y0 && p.y < g.y1)) continue;
            // Samples the atlas at the pixel's position within the glyph box, scaled to 0..1
            // across it.
            const double sd = atlasMedian(
                *s.atlasImage, glyphTexCoord(g.glyph, {(p.x - g.x0) / (g.x1 - g.x0), (p.y - g.y0) / (g.y1 - g.y0)}));
            auto alpha = [&](double median) {
                const double o = glyphOpacity(median, s.u.textScale, g.glyph);
                return o * o;
            };
            const double a = alpha(sd);
            // Takes the larger change of alpha when the median moves 2/255 either way; the max
            // with 0 turns the starting -1 into 0 on the first glyph, and overlapping glyphs add
            // up: 0.03 then 0.02 give 0.05.
            allowance = std::max(allowance, 0.0) + std::max(std::abs(alpha(sd + kAtlasMedianSpan) - a),
                                                            std::abs(alpha(sd - kAtlasMedianSpan) - a));
        }
    return allowance;
}

} // namespace

std::shared_ptr<World> MakeWorld(const Picture& picture, Depth depth) {
    auto world = std::make_shared<World>(picture.width, picture.height, depth, 24);
    // Padding and any bytes the loops do not write are left at 0xEE.
    std::fill(world->bytes().begin(), world->bytes().end(), uint8_t(0xEE));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            Rgb c = picture.background;
            float a = picture.backgroundAlpha;
            // Later shapes win, and any pixel a shape covers is opaque.
            for (const Shape& s : picture.shapes)
                if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) {
                    c = s.colour;
                    a = 1;
                }
            switch (depth) {
            case Depth::Bits8:
                world->At8(x, y) = {Byte(a), Byte(c[0]), Byte(c[1]), Byte(c[2])};
                break;
            case Depth::Bits16: {
                // The host's 16-bit scale: 1 becomes 32768 and 0.5 becomes 16384.
                auto code = [](float v) { return A_u_short(std::lround(v * 32768.0f)); };
                world->At16(x, y) = {code(a), code(c[0]), code(c[1]), code(c[2])};
                break;
            }
            case Depth::Float32:
                world->AtF(x, y) = {a, c[0], c[1], c[2]};
                break;
            }
        }
    return world;
}

Frame TexelsOf(const World& world) {
    Frame f{world.width(), world.height(), {}};
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) {
            // The texture reads 16-bit codes over 65535, so host white 32768 arrives as about 0.5;
            // the multiplier set in ApplyParams, 65535/32768, brings it back to 1.
            if (world.depth() == Depth::Bits16) { // the texture's scale, before the multiplier
                const PF_Pixel16& p = reinterpret_cast<const PF_Pixel16*>(world.Row(y))[x];
                f.argb.push_back({p.alpha / 65535.0f, p.red / 65535.0f, p.green / 65535.0f, p.blue / 65535.0f});
            } else {
                f.argb.push_back(HostPixel(world, x, y));
            }
        }
    return f;
}

Uniforms ApplyParams(const Uniforms& u, int samplingStep, Depth depth, Instance& instance) {
    Uniforms sent = u;
    // Rounds the model colour to 8 bits, sets that on the instance, and writes the rounded colour
    // back into the returned uniforms, so the model shades with what the plug-in receives.
    auto colour = [&](int index, Vec4f& c) {
        const PF_Pixel p = HostColour(c);
        instance.SetColor(index, p);
        c = SentColour(p);
    };
    colour(PARAM_KEY_COLOR, sent.keyColor);
    instance.SetFloat(PARAM_THRESHOLD, u.threshold);
    instance.SetCheckbox(PARAM_SHOW_MASK, u.showMask != 0);
    instance.SetFloat(PARAM_BLUR_STRENGTH, u.blurStrength);
    instance.SetCheckbox(PARAM_ALPHA_LAYER, u.alphaLayerMode != 0);
    // Throws for a sampling step that no choice stands for, before the remaining parameters are
    // set.
    instance.SetPopup(PARAM_DETECTION_QUALITY, DetectionQuality(samplingStep));

    instance.SetCheckbox(PARAM_BOX_ENABLED, u.boxEnabled != 0);
    colour(PARAM_BORDER_COLOR, sent.borderColor);
    instance.SetFloat(PARAM_BORDER_THICKNESS, u.borderThickness);
    colour(PARAM_FILL_COLOR, sent.fillColor);
    instance.SetFloat(PARAM_FILL_OPACITY, u.fillOpacity);
    instance.SetCheckbox(PARAM_GAPS_ENABLED, u.gapEnabled != 0);
    instance.SetFloat(PARAM_GAP_SIZE, u.gapSize);

    instance.SetCheckbox(PARAM_TEXT_ENABLED, u.textEnabled != 0);
    colour(PARAM_TEXT_COLOR, sent.textColor);
    instance.SetFloat(PARAM_FONT_SCALE, u.textScale);
    instance.SetFloat(PARAM_TEXT_VERTICAL_OFFSET, u.textVerticalOffset);

    instance.SetCheckbox(PARAM_MARKERS_ENABLED, u.markerEnabled != 0);
    // Popups count from 1 and the model's types from 0: marker type 0 (Dot) is choice 1.
    instance.SetPopup(PARAM_MARKER_TYPE, u.markerType + 1);
    colour(PARAM_MARKER_COLOR, sent.markerColor);
    instance.SetFloat(PARAM_MARKER_SIZE, u.markerSize);
    instance.SetFloat(PARAM_MARKER_LINE_THICKNESS, u.markerLineThickness);

    instance.SetCheckbox(PARAM_LINES_ENABLED, u.linesEnabled != 0);
    instance.SetPopup(PARAM_CONNECTION_TYPE, u.connectionType + 1);
    // The colour parameter is sent opaque; the line's alpha goes to Line Opacity instead, and the
    // returned line colour joins the rounded red, green and blue with that alpha.
    Vec4f line{u.lineColor[0], u.lineColor[1], u.lineColor[2], 1};
    colour(PARAM_LINE_COLOR, line);
    sent.lineColor = {line[0], line[1], line[2], u.lineColor[3]};
    instance.SetFloat(PARAM_LINE_OPACITY, u.lineColor[3]);
    instance.SetFloat(PARAM_LINE_THICKNESS, u.lineThickness);
    instance.SetFloat(PARAM_CURVATURE, u.curvature);
    instance.SetCheckbox(PARAM_DASHES_ENABLED, u.dashEnabled != 0);
    instance.SetFloat(PARAM_DASH_LENGTH, u.dashLength);
    instance.SetFloat(PARAM_DASH_GAP_LENGTH, u.gapLength);
    instance.SetCheckbox(PARAM_ARROWS_ENABLED, u.arrowEnabled != 0);
    instance.SetFloat(PARAM_ARROW_SIZE, u.arrowSize);
    instance.SetFloat(PARAM_ARROW_ANGLE, u.arrowAngle);
    instance.SetFloat(PARAM_ARROW_POSITION, u.arrowPosition);
    instance.SetCheckbox(PARAM_ARROWS_FILLED, u.arrowFilled != 0);

    // About 2.00003 for 16-bit, 1 for the other depths.
    sent.multiplier16bit = depth == Depth::Bits16 ? 65535.0f / 32768.0f : 1.0f;
    return sent;
}

// threshold / 200 puts the Threshold on the key distance's scale: Threshold 30 puts the cut at
// 0.15, and a margin of 0.01 counts distances strictly between 0.14 and 0.16.
int PixelsNearTheCut(const Frame& frame, const Uniforms& u, double margin) {
    int near = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            near += std::abs(keyDistance(frame, x, y, u) - u.threshold / 200.0) < margin ? 1 : 0;
    return near;
}

Comparison CompareWithModel(const World& output, const Scene& scene) {
    Comparison c;
    // Half a code for alpha plus half for colour makes one whole code, about 0.0039 in 8-bit, with
    // 1e-6 over for float rounding.
    const double quantum = 2 * HalfCode(output.depth()) + 1e-6;
    for (int y = 0; y < output.height(); ++y)
        for (int x = 0; x < output.width(); ++x) {
            const V2 p{x + 0.5, y + 0.5};
            const double lines = lineCoverage(scene, p);
            // Dash ends only matter where a line covers the pixel.
            if (OnALabelEdge(scene, p) || OnABoxEdge(scene, p) || (lines > 0 && onDashEnd(scene, p))) {
                ++c.skipped;
                continue;
            }
            ++c.compared;
            const Rgba want = shade(scene, x, y);
            const Vec4f host = HostPixel(output, x, y);
            // Straight host values turned premultiplied, (red*alpha, green*alpha, blue*alpha,
            // alpha), as shade gives them.
            const double got[4] = {host[1] * host[0], host[2] * host[0], host[3] * host[0], host[0]};
            const double err = std::max({std::abs(got[0] - want.r), std::abs(got[1] - want.g),
                                         std::abs(got[2] - want.b), std::abs(got[3] - want.a)});
            const double labelAllowance = LabelAllowance(scene, p);
            // A label pixel counts as a label even where a line also covers it.
            const bool label = labelAllowance >= 0;
            const bool line = !label && lines > 0;
            double& worst = label ? c.worstLabel : line ? c.worstLine : c.worstOther;
            worst = std::max(worst, err);
            // An 8-bit line pixel is allowed 0.003 + 0.0039 + 0.000001, about 0.0069.
            const double tolerance =
                (label ? kExactTolerance + labelAllowance : line ? kLineTolerance : kExactTolerance) + quantum;
            if (err <= tolerance) continue;
            // Every mismatch is counted, but only the first is described.
            if (c.mismatches++ == 0) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ")" << (label ? " in a label" : line ? " on a line" : "")
                  << ": premultiplied (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                  << ") for the model's (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
                c.first = s.str();
            }
        }
    return c;
}

AtlasImage LoadAtlasImage(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels makes the buffer width * height * 3 bytes whatever the file holds; the
    // unique_ptr frees it with stbi_image_free on every return and throw.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &width, &height, &channels, 3),
                                                      &stbi_image_free);
    // stbi_load gives null when the file cannot be read or decoded.
    if (!pixels) throw std::runtime_error("cannot decode " + path);
    AtlasImage atlas{width, height, {}};
    atlas.rgb.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height) * 3);
    return atlas;
}

std::string DepthName(Depth depth) {
    return depth == Depth::Bits8 ? "8bit" : depth == Depth::Bits16 ? "16bit" : "Float";
}

} // namespace scene_test

#version 330
// Overlay program: lays box fills, borders, connection lines, centre markers
// and coordinate labels over the chosen base colour: the picture, the mask
// pass's key mask, or nothing.
// Set to 0 to try every connection, marker and label glyph at every pixel
// instead of only those a cheap bound lets through (the result is the same).
#define CORVANE_CULL 1

uniform sampler2D videoTexture;
uniform sampler2D maskTexture;
uniform sampler2D fontTexture;

uniform float multiplier16bit;
uniform vec4 keyColor;
uniform float threshold;
uniform int showMask;
uniform float blurStrength;
uniform int bboxCount;
uniform int alphaLayerMode;

uniform vec4 BOX_BORDER_COLOR;
uniform float BOX_BORDER_THICKNESS;
uniform vec4 BOX_FILL_COLOR;
uniform float BOX_FILL_OPACITY;
uniform int BOX_ENABLED;
uniform int BOX_ENABLE_GAP;
uniform float BOX_GAP_SIZE;

uniform vec4 TEXT_COLOR;
uniform float TEXT_SCALE;
uniform float TEXT_VERTICAL_OFFSET;
uniform int TEXT_ENABLED;

uniform int MARKER_TYPE;
uniform int MARKER_ENABLED;
uniform vec4 MARKER_COLOR;
uniform float MARKER_SIZE;
uniform float MARKER_LINE_THICKNESS;

uniform vec4 CONNECTION_LINE_COLOR;
uniform int CONNECTION_LINE_ENABLED;
uniform int CONNECTION_TYPE;
uniform float CONNECTION_LINE_THICKNESS;
uniform float CONNECTION_BEZIER_CURVATURE;
uniform int CONNECTION_ENABLE_DASH;
uniform float CONNECTION_LINE_DASH_LENGTH;
uniform float CONNECTION_LINE_GAP_LENGTH;

uniform int ARROW_ENABLED;
uniform float ARROW_SIZE;
uniform float ARROW_ANGLE;
uniform float ARROW_POSITION;
uniform int ARROW_FILLED;

layout(std140) uniform BBoxData {
    vec4 bboxes[512];
};

in vec2 out_uvs;
out vec4 colourOut;

// ---------------------------------------------------------------- constants

const int MAX_BOXES = 512;

const int MARKER_TYPE_DOT = 0;
const int MARKER_TYPE_PLUS = 1;
const int MARKER_TYPE_CROSS = 2;
const float MARKER_AA_SOFTNESS = 0.5;

const int MAX_DIGITS = 4;
const float ATLAS_WIDTH = 512.0;
const float ATLAS_HEIGHT = 512.0;
const float DISTANCE_RANGE = 6.0;
const float UV_OFFSET = 0.01;
const float GLYPH_THICKNESS = 0.45;
const float GLYPH_HEIGHT_BASE = 136.0;
const float GLYPH_WIDTH_BASE = 83.0;
const float RENDER_TEXT_SCALE = 0.03;
const float GLYPH_SHRINK = 0.75;
const float CHAR_SPACING = 0.85;
const float UV_SAFETY_MARGIN = 0.05;
const int GLYPH_COLON = 10;
const int GLYPH_X = 11;
const int GLYPH_Y = 12;
const float BBOX_TEXT_OFFSET_Y = 0.01;

const int CONNECTION_TYPE_SEQUENTIAL = 0;
const int CONNECTION_TYPE_STAR = 1;
const int CONNECTION_TYPE_FULL = 2;
const int CONNECTION_TYPE_MST = 3;
const int MAX_MST_VERTICES = 64;

const int arcSamples = 50;
const int findSamples = 50;

// Software rasterisers shade a group of pixels in lockstep: both sides of a
// branch run for the whole group, and a loop runs its body at least once and
// until no pixel of the group is left in it. So work per box or connection is
// spared only by screening a batch of them into a bit set with cheap tests,
// then drawing the members in one loop: the group pays one pass per batch
// plus one per member that some pixel of it needs. The screening loops run
// as many times as there are boxes (an unrolled batch would pay for all 32
// even with none), well within the rasteriser's cap on loop iterations.
const int BATCH = 32;

// Takes the lowest member out of a non-empty bit set and returns its index.
int takeLowest(inout uint members)
{
    uint lowest = members & (~members + 1u);
    members ^= lowest;
    return ((lowest & 0xFFFF0000u) != 0u ? 16 : 0) + ((lowest & 0xFF00FF00u) != 0u ? 8 : 0)
         + ((lowest & 0xF0F0F0F0u) != 0u ? 4 : 0) + ((lowest & 0xCCCCCCCCu) != 0u ? 2 : 0)
         + ((lowest & 0xAAAAAAAAu) != 0u ? 1 : 0);
}

// ----------------------------------------------------------------- picture

vec4 convertARGBtoPremultipliedRGBA(vec4 c)
{
    return vec4(c.g * c.r, c.b * c.r, c.a * c.r, c.r);
}

// ------------------------------------------------ borders, fills, markers

bool isInsideBorder(vec2 uv, vec4 bbox, float pixelWidth)
{
    vec2 res = vec2(textureSize(videoTexture, 0));
    float e = max(1.0, pixelWidth);
    vec2 p = uv * res;
    float L = bbox.x * res.x;
    float T = bbox.y * res.y;
    float R = bbox.z * res.x;
    float B = bbox.w * res.y;
    bool nearH = abs(p.y - T) < e || abs(p.y - B) < e;
    bool nearV = abs(p.x - L) < e || abs(p.x - R) < e;
    bool inside = bbox.x <= uv.x && uv.x <= bbox.z && bbox.y <= uv.y && uv.y <= bbox.w;
    if (BOX_ENABLE_GAP != 0 && inside && (nearH || nearV)) {
        float bw = (bbox.z - bbox.x) * res.x;
        float bh = (bbox.w - bbox.y) * res.y;
        float cx = (L + R) * 0.5;
        float cy = (T + B) * 0.5;
        float gx = bw * BOX_GAP_SIZE * 0.5;
        float gy = bh * BOX_GAP_SIZE * 0.5;
        if (nearH && abs(p.x - cx) < gx)
            return false;
        if (nearV && abs(p.y - cy) < gy)
            return false;
    }
    return inside && (nearH || nearV);
}

bool isInsideAnyBorder(vec2 uv, float pixelWidth)
{
    if (bboxCount <= 0 || BOX_ENABLED == 0)
        return false;
    int n = min(bboxCount, MAX_BOXES);
    for (int k = 0; k < n; ++k)
        if (isInsideBorder(uv, bboxes[k], pixelWidth))
            return true;
    return false;
}

bool isInsideBoxFill(vec2 uv, vec4 bbox)
{
    if (bbox.z <= bbox.x || bbox.w <= bbox.y)
        return false;
    return bbox.x <= uv.x && uv.x <= bbox.z && bbox.y <= uv.y && uv.y <= bbox.w;
}

bool isInsideAnyBoxFill(vec2 uv)
{
    if (bboxCount <= 0 || BOX_ENABLED == 0)
        return false;
    int n = min(bboxCount, MAX_BOXES);
    for (int k = 0; k < n; ++k)
        if (isInsideBoxFill(uv, bboxes[k]))
            return true;
    return false;
}

vec2 boxCentre(int k, vec2 resolution)
{
    vec4 b = bboxes[k];
    return vec2((b.x + b.z) * 0.5 * resolution.x, (b.y + b.w) * 0.5 * resolution.y);
}

float getLineDistance(vec2 pos, vec2 lineStart, vec2 lineEnd)
{
    vec2 d = lineEnd - lineStart;
    vec2 v = pos - lineStart;
    float len = length(d);
    if (len == 0.0)
        return length(v);
    vec2 dir = d / len;
    vec2 n = vec2(-dir.y, dir.x);
    float t = dot(v, dir);
    float q = abs(dot(v, n));
    if (t >= 0.0 && t <= len)
        return q;
    return min(length(pos - lineStart), length(pos - lineEnd));
}

float softEdge(float d, float r)
{
    return 1.0 - smoothstep(r - MARKER_AA_SOFTNESS, r + MARKER_AA_SOFTNESS, d);
}

float drawDotAA(vec2 pos, vec2 center)
{
    return softEdge(length(pos - center), MARKER_SIZE);
}

float drawPlusAA(vec2 pos, vec2 center)
{
    float h = MARKER_SIZE * 0.5;
    float d = min(getLineDistance(pos, center - vec2(h, 0.0), center + vec2(h, 0.0)),
                  getLineDistance(pos, center - vec2(0.0, h), center + vec2(0.0, h)));
    return softEdge(d, MARKER_LINE_THICKNESS);
}

float drawCrossAA(vec2 pos, vec2 center)
{
    float h = MARKER_SIZE * 0.5;
    float d = min(getLineDistance(pos, center + vec2(-h, -h), center + vec2(h, h)),
                  getLineDistance(pos, center + vec2(-h, h), center + vec2(h, -h)));
    return softEdge(d, MARKER_LINE_THICKNESS);
}

float drawCenterMarkerAA(vec2 pos, vec2 center, int markerType)
{
    if (markerType == MARKER_TYPE_DOT)
        return drawDotAA(pos, center);
    if (markerType == MARKER_TYPE_PLUS)
        return drawPlusAA(pos, center);
    if (markerType == MARKER_TYPE_CROSS)
        return drawCrossAA(pos, center);
    return 0.0;
}

// Far bound of a marker's coverage from its centre: the dot's radius, or a
// bar's end (at most half the size times the square root of 2 away) plus its
// half-width, then the soft edge and a pixel of slack for rounding.
float markerReach()
{
    float bars = abs(MARKER_SIZE) * 0.7072 + MARKER_LINE_THICKNESS;
    return max(MARKER_SIZE, bars) + MARKER_AA_SOFTNESS + 1.0;
}

bool markerMayReach(vec2 pos, vec2 centre, float reach)
{
#if CORVANE_CULL
    vec2 offset = pos - centre;
    return reach > 0.0 && dot(offset, offset) < reach * reach;
#else
    return true;
#endif
}

float markerCoverageAt(vec2 pos, vec2 resolution)
{
    float cover = 0.0;
    if (MARKER_ENABLED == 0)
        return cover;
    float reach = markerReach();
    int n = min(bboxCount, MAX_BOXES);
    for (int first = 0; first < n; first += BATCH) {
        uint near = 0u;
        for (int k = 0; k < min(BATCH, n - first); ++k)
            if (markerMayReach(pos, boxCentre(first + k, resolution), reach))
                near |= 1u << uint(k);
        while (near != 0u) {
            int k = first + takeLowest(near);
            cover = max(cover, drawCenterMarkerAA(pos, boxCentre(k, resolution), MARKER_TYPE));
        }
    }
    return cover;
}

// ------------------------------------------------------- coordinate labels

float glyphWidth() { return GLYPH_WIDTH_BASE * TEXT_SCALE * RENDER_TEXT_SCALE * GLYPH_SHRINK; }
float glyphHeight() { return GLYPH_HEIGHT_BASE * TEXT_SCALE * RENDER_TEXT_SCALE * GLYPH_SHRINK; }
float glyphAdvance() { return GLYPH_WIDTH_BASE * TEXT_SCALE * RENDER_TEXT_SCALE * CHAR_SPACING; }

int mod10(int value)
{
    return value - (value / 10) * 10;
}

int getDigitFromLeft(int position, int value, int totalDigits)
{
    int divisor = 1;
    for (int i = 0; i < MAX_DIGITS; ++i)
        if (i < totalDigits - 1 - position)
            divisor *= 10;
    return mod10(value / divisor);
}

int countDigits(int value)
{
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    return MAX_DIGITS;
}

float median(float r, float g, float b)
{
    return max(min(r, g), min(max(r, g), b));
}

// Atlas rectangle of a glyph in texels: start corner in xy, end corner in zw.
vec4 glyphRect(int glyphIndex)
{
    int col = glyphIndex - (glyphIndex / 6) * 6;
    int row = glyphIndex / 6;
    vec2 start = vec2(83.0 * float(col), 136.0 * float(row));
    float height = glyphIndex == 0 ? 134.5 : 135.0;
    return vec4(start, start + vec2(82.0, height));
}

vec2 getGlyphTexCoord(int glyphIndex, vec2 localUV)
{
    vec4 r = glyphRect(glyphIndex);
    return (r.xy + (r.zw - r.xy) * localUV) / vec2(ATLAS_WIDTH, ATLAS_HEIGHT);
}

// The atlas coordinate is affine within a glyph box, so its rate per frame
// pixel follows from the glyph's rectangle; the cell is found from texCoord.
float screenPxRange(vec2 texCoord)
{
    vec2 texel = texCoord * vec2(ATLAS_WIDTH, ATLAS_HEIGHT);
    int col = clamp(int(floor(texel.x / 83.0)), 0, 5);
    int row = clamp(int(floor(texel.y / 136.0)), 0, 2);
    vec4 r = glyphRect(min(row * 6 + col, GLYPH_Y));
    vec2 span = r.zw - r.xy;
    float rateX = (1.0 - 2.0 * UV_SAFETY_MARGIN) * span.x / (ATLAS_WIDTH * glyphWidth());
    float rateY = (1.0 - 2.0 * UV_SAFETY_MARGIN) * span.y / (ATLAS_HEIGHT * glyphHeight());
    return DISTANCE_RANGE * (1.0 / (ATLAS_WIDTH * rateX) + 1.0 / (ATLAS_HEIGHT * rateY));
}

vec4 fillGlyph(vec2 texCoord, vec3 fgColor)
{
    vec3 msd = texture(fontTexture, clamp(texCoord, UV_OFFSET, 1.0 - UV_OFFSET)).rgb;
    float sd = median(msd.r, msd.g, msd.b);
    float pxRange = screenPxRange(texCoord) * 1.2 + 0.75;
    float o = clamp(pxRange * (sd - GLYPH_THICKNESS) + 0.5, 0.0, 1.0);
    float opacity = smoothstep(0.01, 0.75, o);
    return vec4(fgColor * opacity, opacity);
}

bool checkGlyphIntersection(vec2 fragPos, vec2 glyphPos, out vec2 localUV)
{
    vec2 size = vec2(glyphWidth(), glyphHeight());
    vec2 centre = glyphPos + vec2(size.x * 0.5);
    vec2 c0 = centre - size * 0.5;
    localUV = vec2(0.0);
    if (fragPos.x < c0.x || fragPos.x >= c0.x + size.x || fragPos.y < c0.y || fragPos.y >= c0.y + size.y)
        return false;
    localUV = UV_SAFETY_MARGIN + (1.0 - 2.0 * UV_SAFETY_MARGIN) * (fragPos - c0) / size;
    return true;
}

bool isInsideBBoxTextArea(vec2 uv, vec4 bbox, vec2 resolution, out vec2 fragPos,
                          out int bboxXCoord, out int bboxYCoord)
{
    float Hg = glyphHeight();
    float A = glyphAdvance();
    float g = max(1.0, TEXT_SCALE / 2.0);
    float verticalPadding = 2.0 * g;
    float scaledVerticalOffset = BBOX_TEXT_OFFSET_Y * g;
    float userOffset = TEXT_VERTICAL_OFFSET * resolution.y;

    bboxXCoord = int(bbox.x * resolution.x);
    bboxYCoord = int(bbox.y * resolution.y);
    int slots = countDigits(bboxXCoord) + countDigits(bboxYCoord) + 5;

    vec2 p = uv * resolution;
    float startX = bbox.x * resolution.x;
    float startY = bbox.y * resolution.y - resolution.y * scaledVerticalOffset - Hg
                   - verticalPadding - userOffset;
    fragPos = vec2(p.x - startX, p.y - (startY + verticalPadding));
    return startY <= p.y && p.y < startY + Hg + 2.0 * verticalPadding
        && startX - A * 0.5 <= p.x && p.x < startX + float(slots) * A + A * 0.5;
}

// Straight mix, not premultiplied over: a glyph's opacity counts twice.
vec4 blendGlyph(vec4 acc, vec2 fragPos, float slot, int glyph)
{
    vec2 localUV;
    if (!checkGlyphIntersection(fragPos, vec2(slot * glyphAdvance(), 0.0), localUV))
        return acc;
    vec4 c = fillGlyph(getGlyphTexCoord(glyph, localUV), TEXT_COLOR.rgb);
    return mix(acc, c, c.a);
}

// Glyph in a slot of the label "X:" x-digits, a space, "Y:" y-digits; -1 if none.
int labelGlyph(int slot, int X, int nx, int Y, int ny)
{
    if (slot == 0)
        return GLYPH_X;
    if (slot == 1)
        return GLYPH_COLON;
    if (slot >= 2 && slot < 2 + nx)
        return getDigitFromLeft(slot - 2, X, nx);
    if (slot == nx + 3)
        return GLYPH_Y;
    if (slot == nx + 4)
        return GLYPH_COLON;
    if (slot >= nx + 5 && slot < nx + 5 + ny)
        return getDigitFromLeft(slot - nx - 5, Y, ny);
    return -1;
}

// A glyph's cell is narrower than the advance, so a pixel lies in at most one
// cell of a label, and that cell's slot is within one of x / advance: only
// that glyph is sampled, with the very cell test and blend of each slot.
// Without culling every slot is tried in turn.
vec4 blendLabel(vec4 acc, vec2 fragPos, int X, int Y)
{
    int nx = countDigits(X);
    int ny = countDigits(Y);
#if CORVANE_CULL
    int guess = int(floor(fragPos.x / glyphAdvance()));
    int slot = -1;
    vec2 localUV = vec2(0.0);
    for (int k = -1; k <= 1; ++k) {
        vec2 uv;
        if (checkGlyphIntersection(fragPos, vec2(float(guess + k) * glyphAdvance(), 0.0), uv)) {
            slot = guess + k;
            localUV = uv;
        }
    }
    int glyph = labelGlyph(slot, X, nx, Y, ny);
    if (glyph < 0)
        return acc;
    vec4 c = fillGlyph(getGlyphTexCoord(glyph, localUV), TEXT_COLOR.rgb);
    return mix(acc, c, c.a);
#else
    for (int slot = 0; slot < nx + ny + 5; ++slot) {
        int glyph = labelGlyph(slot, X, nx, Y, ny);
        if (glyph >= 0)
            acc = blendGlyph(acc, fragPos, float(slot), glyph);
    }
    return acc;
#endif
}

// Labels are drawn in box order: a later label's glyph mixes over an earlier one.
vec4 renderBBoxCoordinates(vec2 uvCoords, vec2 resolution)
{
    vec4 acc = vec4(0.0);
    if (TEXT_ENABLED == 0 || bboxCount <= 0)
        return acc;
    int n = min(bboxCount, MAX_BOXES);
    for (int first = 0; first < n; first += BATCH) {
        uint labelled = 0u;
        for (int k = 0; k < min(BATCH, n - first); ++k) {
            vec2 fragPos;
            int X;
            int Y;
            if (isInsideBBoxTextArea(uvCoords, bboxes[first + k], resolution, fragPos, X, Y))
                labelled |= 1u << uint(k);
        }
        while (labelled != 0u) {
            vec2 fragPos;
            int X;
            int Y;
            int k = first + takeLowest(labelled);
            isInsideBBoxTextArea(uvCoords, bboxes[k], resolution, fragPos, X, Y);
            acc = blendLabel(acc, fragPos, X, Y);
        }
    }
    return acc;
}

// ------------------------------------------------------ connection curves

vec2 generateBezierControlPoint(vec2 start, vec2 end, float curveFactor)
{
    vec2 d = end - start;
    float len = length(d);
    vec2 n = vec2(-d.y, d.x) / len;
    vec2 mid = (start + end) * 0.5;
    if (curveFactor == 0.0)
        return mid + 0.5 * n;
    return mid + n * len * curveFactor;
}

vec2 bezierPoint(vec2 p0, vec2 p1, vec2 p2, float t)
{
    float s = 1.0 - t;
    return s * s * p0 + 2.0 * s * t * p1 + t * t * p2;
}

vec2 bezierTangent(vec2 p0, vec2 p1, vec2 p2, float t)
{
    return 2.0 * (1.0 - t) * (p1 - p0) + 2.0 * t * (p2 - p1);
}

float cbrtSigned(float x)
{
    return sign(x) * pow(abs(x), 1.0 / 3.0);
}

vec3 solveCubic(float a, float b, float c)
{
    float alpha = b - a * a / 3.0;
    float beta = a * (2.0 * a * a - 9.0 * b) / 27.0 + c;
    float delta = beta * beta + 4.0 * alpha * alpha * alpha / 27.0;
    float offset = -a / 3.0;
    if (delta >= 0.0) {
        float z = sqrt(delta);
        float u = cbrtSigned((z - beta) * 0.5);
        float v = cbrtSigned((-z - beta) * 0.5);
        return vec3(offset + u + v);
    }
    // Rounding can push the cosine a hair past 1; clamp so acos stays defined.
    float cosine = clamp(-sqrt(-27.0 / (alpha * alpha * alpha)) * beta * 0.5, -1.0, 1.0);
    float phi = acos(cosine) / 3.0;
    float m = cos(phi);
    float w = 1.732050808 * sin(phi);
    return vec3(2.0 * m, -w - m, w - m) * sqrt(-alpha / 3.0) + offset;
}

// Distance to a curve whose control point lies within a sliver of its chord.
// In the chord's own frame the curve is (L t, 2 h t (1 - t)), h being the
// control point's offset across the chord, taken directly rather than as a
// difference of large coordinates. The nearest t follows from a few Newton
// steps started at the pixel's projection on the chord; far out on the hollow
// side, where the slope could turn, the step is kept short. Any t is a point
// of the curve, so a step that falls short can only lengthen the distance.
float sdNearlyStraightBezier(vec2 p0, vec2 p1, vec2 p2, vec2 pos)
{
    vec2 chord = p2 - p0;
    float L = length(chord);
    vec2 along = chord / L;
    vec2 across = vec2(-along.y, along.x);
    float h = dot(p1 - (p0 + p2) * 0.5, across);
    float qx = dot(pos - p0, along);
    float qy = dot(pos - p0, across);
    float t = clamp(qx / L, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        float y = 2.0 * h * t * (1.0 - t);
        float slope = 2.0 * h * (1.0 - 2.0 * t);
        float g = L * (L * t - qx) + (y - qy) * slope;
        float dg = max(L * L + slope * slope - 4.0 * h * (y - qy), 0.5 * L * L);
        t = clamp(t - g / dg, 0.0, 1.0);
    }
    return length(vec2(L * t - qx, 2.0 * h * t * (1.0 - t) - qy));
}

float sdBezier(vec2 p0, vec2 p1, vec2 p2, vec2 pos)
{
    // As the control point's offset shrinks, the cubic's coefficients turn
    // into ratios of rounding noise and Cardano's formula cancels away the
    // root; below 1/32 of the chord the search in the chord's frame is the
    // more exact of the two, above it the cubic draws as it always has.
    vec2 chord = p2 - p0;
    if (abs(dot(p1 - (p0 + p2) * 0.5, vec2(-chord.y, chord.x))) < dot(chord, chord) / 32.0)
        return sdNearlyStraightBezier(p0, p1, p2, pos);
    vec2 bend = 2.0 * p1 - p0 - p2;
    if (bend.x == 0.0) p1.x += 1e-4;
    if (bend.y == 0.0) p1.y += 1e-4;
    vec2 a = p1 - p0;
    vec2 b = p0 - 2.0 * p1 + p2;
    vec2 rho = p0 - pos;
    float bb = dot(b, b);
    float k2 = 3.0 * dot(a, b) / bb;
    float k1 = (2.0 * dot(a, a) + dot(rho, b)) / bb;
    float k0 = dot(rho, a) / bb;
    vec3 t = clamp(solveCubic(k2, k1, k0), 0.0, 1.0);
    float d = length(p0 + (2.0 * a + b * t.x) * t.x - pos);
    d = min(d, length(p0 + (2.0 * a + b * t.y) * t.y - pos));
    d = min(d, length(p0 + (2.0 * a + b * t.z) * t.z - pos));
    return d;
}

float strokeProfile(float dist)
{
    float T = CONNECTION_LINE_THICKNESS;
    return 1.0 - smoothstep(T - MARKER_AA_SOFTNESS, T + MARKER_AA_SOFTNESS, dist);
}

// Whether pos falls in a dash; the pattern is anchored at the end point.
// The 50-step loops run as 10 x 5 with a constant inner count that the
// compiler unrolls: software rasterisers that cap a pixel's loop iterations
// then have room for many connections near one pixel.
bool isInDash(vec2 pos, vec2 p0, vec2 p1, vec2 p2)
{
    float arcLengths[arcSamples + 1];
    arcLengths[0] = 0.0;
    vec2 prev = p0;
    for (int outer = 0; outer < arcSamples / 5; ++outer) {
        for (int inner = 0; inner < 5; ++inner) {
            int i = outer * 5 + inner;
            vec2 next = bezierPoint(p0, p1, p2, float(i + 1) / float(arcSamples));
            arcLengths[i + 1] = arcLengths[i] + length(next - prev);
            prev = next;
        }
    }
    float L = arcLengths[arcSamples];

    // Nearest of the samples i/50, i = 0..50; a strict less-than keeps the first.
    float tBest = 0.0;
    float best = length(pos - p0);
    for (int outer = 0; outer < findSamples / 5; ++outer) {
        for (int inner = 0; inner < 5; ++inner) {
            float t = float(outer * 5 + inner + 1) / float(findSamples);
            float dist = length(pos - bezierPoint(p0, p1, p2, t));
            if (dist < best) {
                best = dist;
                tBest = t;
            }
        }
    }

    float dt = 1.0 / float(findSamples);
    float tlo = max(0.0, tBest - dt);
    float thi = min(1.0, tBest + dt);
    for (int i = 0; i < 6; ++i) {
        float tm = (tlo + thi) * 0.5;
        if (length(pos - bezierPoint(p0, p1, p2, tm)) < length(pos - bezierPoint(p0, p1, p2, tBest)))
            tBest = tm;
        float dLow = length(pos - bezierPoint(p0, p1, p2, (tlo + tm) * 0.5));
        float dHigh = length(pos - bezierPoint(p0, p1, p2, (tm + thi) * 0.5));
        if (dLow < dHigh)
            thi = tm;
        else
            tlo = tm;
    }

    // The first piece i with i/50 <= t <= (i+1)/50 lies within two of
    // floor(50 t) whatever the rounding; 0 if there is none.
    int j = 0;
    bool found = false;
    int guess = int(floor(tBest * float(arcSamples)));
    for (int k = -2; k <= 1; ++k) {
        int i = guess + k;
        if (!found && i >= 0 && i < arcSamples
            && float(i) / float(arcSamples) <= tBest && tBest <= float(i + 1) / float(arcSamples)) {
            j = i;
            found = true;
        }
    }
    float u = (tBest - float(j) / float(arcSamples)) * float(arcSamples);
    float s;
    if (j >= 1 && j <= arcSamples - 2) {
        float l0 = arcLengths[j - 1];
        float l1 = arcLengths[j];
        float l2 = arcLengths[j + 1];
        float l3 = arcLengths[j + 2];
        float c0 = l1;
        float c1 = 0.5 * (l2 - l0);
        float c2 = l0 - 2.5 * l1 + 2.0 * l2 - 0.5 * l3;
        float c3 = -0.5 * l0 + 1.5 * l1 - 1.5 * l2 + 0.5 * l3;
        s = ((c3 * u + c2) * u + c1) * u + c0;
    } else {
        s = mix(arcLengths[j], arcLengths[j + 1], u);
    }

    float e = round(L - s);
    float D = CONNECTION_LINE_DASH_LENGTH;
    float period = D + CONNECTION_LINE_GAP_LENGTH;
    float N = floor(e / period);
    float f = e - N * period;
    return f < D || e < D;
}

float drawBezierLineAA(vec2 pos, vec2 start, vec2 end, float curvature)
{
    vec2 p1 = generateBezierControlPoint(start, end, curvature);
    float coverage = strokeProfile(sdBezier(start, p1, end, pos));
    if (CONNECTION_ENABLE_DASH != 0 && coverage > 0.0 && !isInDash(pos, start, p1, end))
        coverage = 0.0;
    return coverage;
}

float drawArrowHead(vec2 pos, vec2 tip, vec2 tangent)
{
    float tangentLength = length(tangent);
    if (tangentLength == 0.0)
        return 0.0;
    vec2 g = tangent / tangentLength;
    vec2 h = vec2(-g.y, g.x);
    float S = ARROW_SIZE;
    vec2 left = tip - S * g - S * ARROW_ANGLE * h;
    vec2 right = tip - S * g + S * ARROW_ANGLE * h;
    if (ARROW_FILLED != 0) {
        vec2 a1 = right - tip;
        vec2 a2 = left - tip;
        vec2 a3 = pos - tip;
        float p11 = dot(a1, a1);
        float p12 = dot(a1, a2);
        float p22 = dot(a2, a2);
        float p31 = dot(a3, a1);
        float p32 = dot(a3, a2);
        float den = p11 * p22 - p12 * p12;
        if (den != 0.0) {
            float l1 = (p22 * p31 - p12 * p32) / den;
            float l2 = (p11 * p32 - p12 * p31) / den;
            float l0 = 1.0 - l1 - l2;
            if (l0 >= 0.0 && l1 >= 0.0 && l2 >= 0.0)
                return 1.0;
        }
        float dist = min(min(getLineDistance(pos, tip, left), getLineDistance(pos, tip, right)),
                         getLineDistance(pos, left, right));
        return 1.0 - smoothstep(1.0 - MARKER_AA_SOFTNESS, 1.0 + MARKER_AA_SOFTNESS, dist);
    }
    float dist = min(getLineDistance(pos, tip, left), getLineDistance(pos, tip, right));
    return strokeProfile(dist);
}

float drawBezierArrow(vec2 pos, vec2 start, vec2 end, float curvature)
{
    if (ARROW_ENABLED == 0)
        return 0.0;
    vec2 p1 = generateBezierControlPoint(start, end, curvature);
    vec2 tip = bezierPoint(start, p1, end, ARROW_POSITION);
    return drawArrowHead(pos, tip, bezierTangent(start, p1, end, ARROW_POSITION));
}

float drawBezierConnectionWithArrow(vec2 pos, vec2 start, vec2 end, float curvature)
{
    return max(drawBezierLineAA(pos, start, end, curvature),
               drawBezierArrow(pos, start, end, curvature));
}

// Far bound of any coverage from the curve: the stroke, and the head around
// its tip (which lies on the curve), plus a pixel of slack for rounding. At
// Curvature 0 the control point sits 0.5 px off the chord and the curve up to
// 0.25 px, which connectionMayReach leaves to this bound; the distance's
// 1e-4 nudge of the control point is covered here too.
float connectionReach()
{
    float reach = CONNECTION_LINE_THICKNESS + MARKER_AA_SOFTNESS;
    if (ARROW_ENABLED != 0) {
        float head = ARROW_SIZE * (1.0 + ARROW_ANGLE);
        head += ARROW_FILLED != 0 ? 1.0 + MARKER_AA_SOFTNESS
                                  : CONNECTION_LINE_THICKNESS + MARKER_AA_SOFTNESS;
        reach = max(reach, head);
    }
    return reach + 1.0 + 1e-4 + (CONNECTION_BEZIER_CURVATURE == 0.0 ? 0.5 : 0.0);
}

// Whether the connection from p0 to p2 can cover pos at all. In the chord's
// own frame the curve is simple: its control point projects onto the chord's
// midpoint, so the curve runs evenly from 0 to |d| along the chord while it
// bows out to half the control point's offset c |d| across it. Outside that
// rectangle widened by the reach nothing is drawn. Both coordinates are kept
// scaled by |d| to spare a division.
bool connectionMayReach(vec2 pos, vec2 p0, vec2 p2, float reach)
{
#if CORVANE_CULL
    vec2 d = p2 - p0;
    float lengthSquared = dot(d, d);
    float margin = reach * sqrt(lengthSquared);
    vec2 q = pos - p0;
    float along = dot(q, d);
    float across = dot(q, vec2(-d.y, d.x));
    float bow = 0.5 * CONNECTION_BEZIER_CURVATURE * lengthSquared;
    return lengthSquared != 0.0
        && along >= -margin && along <= lengthSquared + margin
        && across >= min(0.0, bow) - margin && across <= max(0.0, bow) + margin;
#else
    return true;
#endif
}

// A zero-length connection has no direction and draws nothing.
float drawConnection(vec2 pos, vec2 startPoint, vec2 endPoint)
{
    vec2 chord = endPoint - startPoint;
    if (dot(chord, chord) == 0.0)
        return 0.0;
    return drawBezierConnectionWithArrow(pos, startPoint, endPoint, CONNECTION_BEZIER_CURVATURE);
}

// -------------------------------------------------- connection topologies

// Prim's algorithm over the first MAX_MST_VERTICES boxes; the edges go in
// order of joining, from the tree box to the new one. Each box outside the
// tree keeps its nearest tree box (the lowest index among equals), so a step
// costs O(m) and the pair chosen is the one an exhaustive scan of tree box i,
// then new box j, both ascending, with a strict less-than would choose. Some
// software rasterisers cap a pixel's total loop iterations; O(m^3) at 64
// boxes would exceed that cap.
int buildMinimumSpanningTree(vec2 resolution, out ivec2 edges[MAX_MST_VERTICES - 1])
{
    int m = min(bboxCount, MAX_MST_VERTICES);
    bool inMST[MAX_MST_VERTICES];
    float nearest[MAX_MST_VERTICES];
    int nearestFrom[MAX_MST_VERTICES];
    int edgeCount = 0;
    for (int i = 0; i < MAX_MST_VERTICES; ++i) {
        inMST[i] = false;
        nearest[i] = 3.0e38;
        nearestFrom[i] = 0;
    }
    for (int i = 0; i < MAX_MST_VERTICES - 1; ++i)
        edges[i] = ivec2(0);
    vec2 centres[MAX_MST_VERTICES];
    for (int i = 0; i < m; ++i)
        centres[i] = boxCentre(i, resolution);
    // Each scan brings every box outside the tree up to date with the box
    // joined last and, in the same pass, picks the pair to join next.
    int joined = 0;
    inMST[0] = true;
    for (int added = 1; added < m; ++added) {
        vec2 cj = centres[joined];
        float best = 1e10;
        int bestFrom = 0;
        int bestTo = 0;
        bool found = false;
        for (int j = 0; j < m; ++j) {
            if (inMST[j])
                continue;
            float dist = length(centres[j] - cj);
            float near = nearest[j];
            int from = nearestFrom[j];
            if (dist < near || (dist == near && joined < from)) {
                near = dist;
                from = joined;
                nearest[j] = near;
                nearestFrom[j] = from;
            }
            if (near < best || (found && near == best && from < bestFrom)) {
                best = near;
                bestFrom = from;
                bestTo = j;
                found = true;
            }
        }
        inMST[bestTo] = true;
        edges[edgeCount] = ivec2(bestFrom, bestTo);
        ++edgeCount;
        joined = bestTo;
    }
    return edgeCount;
}

// Boxes joined by connection c of a Sequential or Star topology of n boxes.
ivec2 chainEnds(int c, int n)
{
    if (CONNECTION_TYPE == CONNECTION_TYPE_STAR)
        return ivec2(0, c + 1);
    int last = min(n - 1, MAX_BOXES - 1);
    return c < last ? ivec2(c, c + 1) : ivec2(last, 0);
}

// Connections of a Sequential or Star topology; an unknown type has none.
int chainCount(int n)
{
    if (CONNECTION_TYPE == CONNECTION_TYPE_STAR)
        return min(n, MAX_BOXES) - 1;
    if (CONNECTION_TYPE == CONNECTION_TYPE_SEQUENTIAL)
        return min(n - 1, MAX_BOXES - 1) + (n >= 3 ? 1 : 0);
    return 0;
}

// Full: every pair i < j. Pairs are screened eight at a time in a loop the
// compiler unrolls, so that software rasterisers that cap a pixel's loop
// iterations still get through all 130,816 pairs of 512 boxes.
float fullCoverage(vec2 pos, vec2 resolution, float reach)
{
    float cover = 0.0;
    int m = min(bboxCount, MAX_BOXES);
    for (int i = 0; i < m; ++i) {
        vec2 a = boxCentre(i, resolution);
        for (int first = i + 1; first < m; first += 8) {
            uint candidates = 0u;
            for (int k = 0; k < 8; ++k) {
                int j = first + k;
                if (j < m && connectionMayReach(pos, a, boxCentre(j, resolution), reach))
                    candidates |= 1u << uint(k);
            }
            while (candidates != 0u)
                cover = max(cover, drawConnection(pos, a, boxCentre(first + takeLowest(candidates), resolution)));
        }
    }
    return cover;
}

// Sequential, Star and the spanning tree: their connections are screened in
// batches, and only those that may reach the pixel are drawn.
float connectionCoverage(vec2 pos, vec2 resolution)
{
    float reach = connectionReach();
    if (CONNECTION_TYPE == CONNECTION_TYPE_FULL)
        return fullCoverage(pos, resolution, reach);
    bool tree = CONNECTION_TYPE == CONNECTION_TYPE_MST;
    ivec2 treeEdges[MAX_MST_VERTICES - 1];
    int count = tree ? buildMinimumSpanningTree(resolution, treeEdges) : chainCount(bboxCount);
    float cover = 0.0;
    for (int first = 0; first < count; first += BATCH) {
        uint candidates = 0u;
        for (int k = 0; k < min(BATCH, count - first); ++k) {
            int c = first + k;
            ivec2 ends = tree ? treeEdges[min(c, MAX_MST_VERTICES - 2)] : chainEnds(c, bboxCount);
            if (connectionMayReach(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution), reach))
                candidates |= 1u << uint(k);
        }
        while (candidates != 0u) {
            int c = first + takeLowest(candidates);
            ivec2 ends = tree ? treeEdges[min(c, MAX_MST_VERTICES - 2)] : chainEnds(c, bboxCount);
            cover = max(cover, drawConnection(pos, boxCentre(ends.x, resolution), boxCentre(ends.y, resolution)));
        }
    }
    return cover;
}

// -------------------------------------------------------------------- main

void main()
{
    vec2 resolution = vec2(textureSize(videoTexture, 0));
    vec4 P = convertARGBtoPremultipliedRGBA(texture(videoTexture, out_uvs) * multiplier16bit);

    vec4 B;
    if (alphaLayerMode != 0) {
        B = vec4(0.0);
    } else if (showMask != 0) {
        // The mask pass's own key mask, so Show Mask shows what was detected.
        float binaryMask = texelFetch(maskTexture, ivec2(gl_FragCoord.xy), 0).r;
        B = vec4(binaryMask, binaryMask, binaryMask, 1.0);
    } else {
        B = P;
    }

    vec2 currentPos = out_uvs * resolution;
    vec4 layers[5];
    float layerAlpha[5];
    for (int i = 0; i < 5; ++i) {
        layers[i] = vec4(0.0);
        layerAlpha[i] = 0.0;
    }

    if (BOX_FILL_OPACITY > 0.0 && isInsideAnyBoxFill(out_uvs)) {
        float a = BOX_FILL_COLOR.a * BOX_FILL_OPACITY;
        layers[0] = vec4(BOX_FILL_COLOR.rgb * a, a);
        layerAlpha[0] = a;
    }

    if (isInsideAnyBorder(out_uvs, BOX_BORDER_THICKNESS)) {
        float a = BOX_BORDER_COLOR.a;
        layers[1] = vec4(BOX_BORDER_COLOR.rgb * a, a);
        layerAlpha[1] = a;
    }

    if (bboxCount > 1 && CONNECTION_LINE_ENABLED != 0) {
        float lineCoverage = connectionCoverage(currentPos, resolution);
        if (lineCoverage > 0.0) {
            float a = lineCoverage * CONNECTION_LINE_COLOR.a;
            layers[2] = vec4(CONNECTION_LINE_COLOR.rgb * a, a);
            layerAlpha[2] = a;
        }
    }

    float markerCoverage = markerCoverageAt(currentPos, resolution);
    if (markerCoverage > 0.0) {
        float a = markerCoverage * MARKER_COLOR.a;
        layers[3] = vec4(MARKER_COLOR.rgb * a, a);
        layerAlpha[3] = a;
    }

    vec4 text = renderBBoxCoordinates(out_uvs, resolution);
    if (text.a > 0.0) {
        layers[4] = text;
        layerAlpha[4] = text.a;
    }

    vec4 G = vec4(0.0);
    for (int i = 0; i < 5; ++i) {
        float a = layerAlpha[i];
        if (a > 0.0) {
            G.rgb = G.rgb * (1.0 - a) + layers[i].rgb;
            G.a = G.a + a * (1.0 - G.a);
        }
    }

    if (alphaLayerMode != 0)
        colourOut = G.a > 0.0 ? G : B;
    else if (G.a > 0.0)
        colourOut = vec4(mix(B.rgb, G.rgb / max(0.001, G.a), G.a), 1.0);
    else
        colourOut = vec4(B.rgb, 1.0);
}

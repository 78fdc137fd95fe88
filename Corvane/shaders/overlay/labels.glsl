// Coordinate labels: the x:X y:Y text above each box, from the digit atlas.

const float ATLAS_WIDTH = 512.0;
const float ATLAS_HEIGHT = 512.0;
const float DISTANCE_RANGE = 6.0;
const float UV_OFFSET = 0.01;
const float GLYPH_THICKNESS = 0.45;
const float UV_SAFETY_MARGIN = 0.05;
const int GLYPH_COLON = 10;
const int GLYPH_X = 11;
const int GLYPH_Y = 12;

// The glyph sizes and the label's place are shared/reach.glsl's.
float glyphWidth() { return glyphWidthAt(TEXT_SCALE); }
float glyphHeight() { return glyphHeightAt(TEXT_SCALE); }
float glyphAdvance() { return glyphAdvanceAt(TEXT_SCALE); }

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
    bboxXCoord = int(bbox.x * resolution.x);
    bboxYCoord = int(bbox.y * resolution.y);
    int slots = countDigits(bboxXCoord) + countDigits(bboxYCoord) + 5;

    vec2 p = uv * resolution;
    float startX = bbox.x * resolution.x;
    float startY = labelTop(bbox.y * resolution.y, resolution.y, TEXT_SCALE, TEXT_VERTICAL_OFFSET);
    fragPos = vec2(p.x - startX, p.y - (startY + labelPadding(TEXT_SCALE)));
    vec4 area = labelArea(startX, startY, slots, TEXT_SCALE);
    return area.y <= p.y && p.y < area.w && area.x <= p.x && p.x < area.z;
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
    if (TEXT_ENABLED == 0 || !ANY_BOX)
        return acc;
    int n = boxesHere();
    for (int first = 0; first < n; first += BATCH) {
        uint labelled = 0u;
        for (int k = 0; k < min(BATCH, n - first); ++k) {
            vec2 fragPos;
            int X;
            int Y;
            if (isInsideBBoxTextArea(uvCoords, bboxes[boxAt(first + k)], resolution, fragPos, X, Y))
                labelled |= 1u << uint(k);
        }
        while (labelled != 0u) {
            vec2 fragPos;
            int X;
            int Y;
            int k = boxAt(first + takeLowest(labelled));
            isInsideBBoxTextArea(uvCoords, bboxes[k], resolution, fragPos, X, Y);
            acc = blendLabel(acc, fragPos, X, Y);
        }
    }
    return acc;
}


// How far each overlay element can cover from where it is anchored, and where
// a label lies: the overlay program screens items with these, and the CPU
// sorts items into tiles of the frame with the very same functions
// (Reach.cpp compiles this file as C++), so the two cannot drift apart.

// Half the width of the soft edge of markers, connection lines and arrow heads.
const float MARKER_AA_SOFTNESS = 0.5f;
// A pixel more than the shapes need, for rounding.
const float REACH_SLACK = 1.0f;

// Farthest a marker covers from its centre: the dot's radius, or a bar's end
// (at most half the size times the square root of 2 away) plus its
// half-width; then the soft edge and the slack.
float markerReach(float size, float lineThickness)
{
    float bars = abs(size) * 0.7072f + lineThickness;
    return max(size, bars) + MARKER_AA_SOFTNESS + REACH_SLACK;
}

// Farthest a connection's stroke covers from its curve. The distance's 1e-4
// nudge of the control point is covered too.
float strokeReach(float lineThickness)
{
    return lineThickness + MARKER_AA_SOFTNESS + REACH_SLACK + 1e-4f;
}

// Farthest an arrow head covers from its tip, or -1 without heads: its barb
// ends lie size (1 + angle) away at most, then the filled head's rim or the
// barbs' stroke.
float arrowHeadReach(int arrows, int filled, float size, float angle, float lineThickness)
{
    if (arrows == 0)
        return -1.0f;
    float head = size * (1.0f + angle) + REACH_SLACK + 1e-4f;
    if (filled != 0)
        return head + 1.0f + MARKER_AA_SOFTNESS;
    return head + lineThickness + MARKER_AA_SOFTNESS;
}

// Labels: glyph sizes at a Font Scale, and the area above a box that its
// label takes.
const int MAX_DIGITS = 4;
const float GLYPH_HEIGHT_BASE = 136.0f;
const float GLYPH_WIDTH_BASE = 83.0f;
const float RENDER_TEXT_SCALE = 0.03f;
const float GLYPH_SHRINK = 0.75f;
const float CHAR_SPACING = 0.85f;
const float BBOX_TEXT_OFFSET_Y = 0.01f;

float glyphWidthAt(float scale) { return GLYPH_WIDTH_BASE * scale * RENDER_TEXT_SCALE * GLYPH_SHRINK; }
float glyphHeightAt(float scale) { return GLYPH_HEIGHT_BASE * scale * RENDER_TEXT_SCALE * GLYPH_SHRINK; }
float glyphAdvanceAt(float scale) { return GLYPH_WIDTH_BASE * scale * RENDER_TEXT_SCALE * CHAR_SPACING; }

int countDigits(int value)
{
    if (value < 10) return 1;
    if (value < 100) return 2;
    if (value < 1000) return 3;
    return MAX_DIGITS;
}

// Margin above and below the glyphs within the label area; it grows with
// the Font Scale from 2 on.
float labelPadding(float scale)
{
    return 2.0f * max(1.0f, scale / 2.0f);
}

// Top of the label area of a box whose top edge lies at boxTop pixels.
float labelTop(float boxTop, float frameHeight, float scale, float verticalOffset)
{
    float scaledVerticalOffset = BBOX_TEXT_OFFSET_Y * max(1.0f, scale / 2.0f);
    return boxTop - frameHeight * scaledVerticalOffset - glyphHeightAt(scale) - labelPadding(scale)
           - verticalOffset * frameHeight;
}

// The label area from its left and top edges, as (left, top, right, bottom):
// x in [left, right) and y in [top, bottom). Half a slot each side of the
// label's slots.
vec4 labelArea(float startX, float startY, int slots, float scale)
{
    float advance = glyphAdvanceAt(scale);
    return vec4(startX - advance * 0.5f, startY, startX + float(slots) * advance + advance * 0.5f,
                startY + glyphHeightAt(scale) + 2.0f * labelPadding(scale));
}

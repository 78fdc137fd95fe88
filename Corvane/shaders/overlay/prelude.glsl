#version 330
// Overlay program: lays box fills, borders, connection lines, centre markers
// and coordinate labels over the chosen base colour: the picture, the mask
// pass's key mask, or nothing.
// The build joins this folder's files into one text, in the order that
// shaders.cmake lists them; this one declares what the others share.
// Set to 0 to try every connection, marker and label glyph at every pixel
// instead of only those a cheap bound lets through (the result is the same).
#define CORVANE_CULL 1

// Settings that hold for a whole frame and decide which code runs. The
// general program reads them from uniforms. A program made for one frame's
// settings is this text with FRAME_CONSTANTS and every FRAME_ value below
// defined in front of it (OverlayVariants.cpp): they become constants, and
// the compiler drops the branches and loops they rule out, which a software
// rasteriser would otherwise walk through for every pixel group.
// FRAME_LINE_PASS makes the program of the frame's line draws instead, which
// write the line coverage of a batch of connections (topologies.glsl).
#ifdef FRAME_CONSTANTS
const int showMask = FRAME_SHOW_MASK;
const int alphaLayerMode = FRAME_ALPHA_LAYER;
const int BOX_ENABLED = FRAME_BOX_ENABLED;
const int BOX_ENABLE_GAP = FRAME_BOX_ENABLE_GAP;
const int TEXT_ENABLED = FRAME_TEXT_ENABLED;
const int MARKER_TYPE = FRAME_MARKER_TYPE;
const int MARKER_ENABLED = FRAME_MARKER_ENABLED;
const int CONNECTION_LINE_ENABLED = FRAME_LINES_ENABLED;
const int CONNECTION_ENABLE_DASH = FRAME_DASHES_ENABLED;
const int ARROW_ENABLED = FRAME_ARROWS_ENABLED;
const int ARROW_FILLED = FRAME_ARROWS_FILLED;
const bool FILL_SHOWN = FRAME_FILL_SHOWN; // BOX_FILL_OPACITY > 0
#else
uniform int showMask;
uniform int alphaLayerMode;
uniform int BOX_ENABLED;
uniform int BOX_ENABLE_GAP;
uniform int TEXT_ENABLED;
uniform int MARKER_TYPE;
uniform int MARKER_ENABLED;
uniform int CONNECTION_LINE_ENABLED;
uniform int CONNECTION_TYPE;
uniform int CONNECTION_ENABLE_DASH;
uniform int ARROW_ENABLED;
uniform int ARROW_FILLED;
#define FILL_SHOWN (BOX_FILL_OPACITY > 0.0)
#endif
#define ANY_BOX (bboxCount > 0)
#define ANY_PAIR (bboxCount > 1)

uniform sampler2D videoTexture;
uniform sampler2D maskTexture;
uniform sampler2D fontTexture;

uniform float multiplier16bit;
uniform vec4 keyColor;
uniform float threshold;
uniform float blurStrength;
uniform int bboxCount;

uniform vec4 BOX_BORDER_COLOR;
uniform float BOX_BORDER_THICKNESS;
uniform vec4 BOX_FILL_COLOR;
uniform float BOX_FILL_OPACITY;
uniform float BOX_GAP_SIZE;

uniform vec4 TEXT_COLOR;
uniform float TEXT_SCALE;
uniform float TEXT_VERTICAL_OFFSET;

uniform vec4 MARKER_COLOR;
uniform float MARKER_SIZE;
uniform float MARKER_LINE_THICKNESS;

uniform vec4 CONNECTION_LINE_COLOR;
uniform float CONNECTION_LINE_THICKNESS;
uniform float CONNECTION_BEZIER_CURVATURE;
uniform float CONNECTION_LINE_DASH_LENGTH;
uniform float CONNECTION_LINE_GAP_LENGTH;

uniform float ARROW_SIZE;
uniform float ARROW_ANGLE;
uniform float ARROW_POSITION;

layout(std140) uniform BBoxData {
    vec4 bboxes[512];
};

in vec2 out_uvs;
out vec4 colourOut;

// The size of the box block; every loop over boxes stays within it.
const int MAX_BOXES = 512;

vec2 boxCentre(int k, vec2 resolution)
{
    vec4 b = bboxes[k];
    return vec2((b.x + b.z) * 0.5 * resolution.x, (b.y + b.w) * 0.5 * resolution.y);
}

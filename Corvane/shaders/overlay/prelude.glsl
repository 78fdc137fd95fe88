#version 330
// Overlay program: keys the picture, then lays box fills, borders, connection
// lines, centre markers and coordinate labels over the chosen base colour.
// The build joins this folder's files into one text, in the order that
// shaders.cmake lists them; this one declares what the others share.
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

// Shared by several layers: the size of the box block, and the half-width of
// every soft edge (markers, connection lines, arrow heads).
const int MAX_BOXES = 512;
const float MARKER_AA_SOFTNESS = 0.5;

vec2 boxCentre(int k, vec2 resolution)
{
    vec4 b = bboxes[k];
    return vec2((b.x + b.z) * 0.5 * resolution.x, (b.y + b.w) * 0.5 * resolution.y);
}

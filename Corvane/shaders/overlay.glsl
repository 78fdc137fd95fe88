#version 330
// Overlay program. Placeholder until the keying and overlay layers land: it
// declares the full interface and shows the picture.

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

void main()
{
    vec4 c = texture(videoTexture, out_uvs) * multiplier16bit;
    // host order alpha, red, green, blue -> premultiplied red, green, blue, alpha
    colourOut = vec4(c.g * c.r, c.b * c.r, c.a * c.r, c.r);
    if (bboxCount > 0) colourOut.a += 0.0 * bboxes[0].x;
}

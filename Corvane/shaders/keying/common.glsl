#version 330
// Keying programs of the mask pass: the declarations and functions that the
// key-distance sources and the mask output share.

uniform sampler2D videoTexture;
uniform float multiplier16bit;
uniform vec4 keyColor;
uniform float threshold;

in vec2 out_uvs;
out vec4 colourOut;

float colorDistance(vec4 a, vec4 b)
{
    return length(a.rgb - b.rgb);
}

// Key distance of a texel in the host's order (a, r, g, b), read as (r, g, b).
float texelKeyDistance(vec4 texel)
{
    vec4 c = texel * multiplier16bit;
    return colorDistance(vec4(c.g, c.b, c.a, c.r), keyColor);
}

// At Threshold 0 only exact matches are keyed, so the mask stays binary.
float binaryKeyMask(float d)
{
    if (threshold <= 0.0)
        return d == 0.0 ? 1.0 : 0.0;
    float mask = 1.0 - smoothstep(0.0, threshold / 100.0, d);
    return step(0.5, mask);
}

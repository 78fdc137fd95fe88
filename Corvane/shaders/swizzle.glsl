#version 330
// Turns the premultiplied RGBA overlay result into the host's layout: straight
// colour in the order alpha, red, green, blue, at the host's scale.

uniform sampler2D videoTexture;
uniform float multiplier16bit;

in vec2 out_uvs;

out vec4 colourOut;

void main()
{
    vec4 c = texture(videoTexture, out_uvs);
    if (c.a == 0.0) {
        c = vec4(0.0, 0.0, 0.0, 0.0);
    } else {
        c = vec4(c.a, c.r / c.a, c.g / c.a, c.b / c.a);
    }
    colourOut = c / multiplier16bit;
}

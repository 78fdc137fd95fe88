
// The blurred key distance of this pixel, out of its texel of four.
uniform sampler2D keyColumnsTexture;

float keyDistance()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    return texelFetch(keyColumnsTexture, ivec2(p.x / 4, p.y), 0)[p.x % 4];
}

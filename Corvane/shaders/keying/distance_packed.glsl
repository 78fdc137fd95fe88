
// First pass of the blur: the key distances of four pixels of a row in one
// texel, (4X, 4X + 1, 4X + 2, 4X + 3), so the passes after it read four
// pixels a fetch. The target reaches PACK_MARGIN texels beyond each side of
// the frame and repeats the edge pixel there, as the window does.
void main()
{
    ivec2 last = textureSize(videoTexture, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    int x0 = 4 * (p.x - PACK_MARGIN);
    vec4 d;
    for (int c = 0; c < 4; ++c)
        d[c] = texelKeyDistance(texelFetch(videoTexture, ivec2(clamp(x0 + c, 0, last.x), p.y), 0));
    colourOut = d;
}


// Third pass: the row sums of four pixels at once, summed down their column;
// beyond the frame's top and bottom the edge row repeats.
uniform sampler2D keyRowsTexture;

void main()
{
    int lastRow = textureSize(keyRowsTexture, 0).y - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = -blurReach; i <= blurReach; ++i)
        sum += blurWeights[abs(i)] * texelFetch(keyRowsTexture, ivec2(p.x, clamp(p.y + i, 0, lastRow)), 0);
    colourOut = sum;
}

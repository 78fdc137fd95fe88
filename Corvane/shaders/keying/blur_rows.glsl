
// Second pass: each texel's four row sums. Texel j of the packed distances
// holds pixels 4(X + j) to 4(X + j) + 3, and blurMatrices[j + PACK_MARGIN]
// weighs them for the four pixels of X, so a row of the window costs a few
// fetches and 4 x 4 products.
uniform sampler2D keyDistanceTexture;
uniform mat4 blurMatrices[2 * PACK_MARGIN + 1];

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    int span = (blurReach + 3) / 4;
    vec4 sum = vec4(0.0);
    for (int j = -span; j <= span; ++j)
        sum += blurMatrices[j + PACK_MARGIN] * texelFetch(keyDistanceTexture, ivec2(p.x + PACK_MARGIN + j, p.y), 0);
    colourOut = sum;
}

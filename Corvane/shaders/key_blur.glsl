
// One half of the blurred key distance: the distances of keyDistanceTexture
// along blurDirection, (1, 0) for rows or (0, 1) for columns, weighted; beyond
// the frame's edge the edge pixel repeats. Rows of the key distances and then
// columns of those sums give the whole window.
uniform sampler2D keyDistanceTexture;
uniform ivec2 blurDirection;

float keyDistance()
{
    ivec2 last = textureSize(keyDistanceTexture, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    float sum = 0.0;
    for (int i = -blurReach; i <= blurReach; ++i) {
        ivec2 q = clamp(p + i * blurDirection, ivec2(0), last);
        sum += blurWeights[abs(i)] * texelFetch(keyDistanceTexture, q, 0).r;
    }
    return sum;
}

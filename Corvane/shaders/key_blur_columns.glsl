
// Second half: the row sums along each pixel's column, weighted alike.
uniform sampler2D keyRowsTexture;

float keyDistance()
{
    ivec2 size = textureSize(keyRowsTexture, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    float sum = 0.0;
    for (int y = -blurReach; y <= blurReach; ++y) {
        ivec2 q = ivec2(p.x, clamp(p.y + y, 0, size.y - 1));
        sum += blurWeights[abs(y)] * texelFetch(keyRowsTexture, q, 0).r;
    }
    return sum;
}


// First half of the blurred key distance: each pixel's key distances along
// its row, weighted; beyond the frame's edge the edge pixel repeats.
void main()
{
    ivec2 size = textureSize(videoTexture, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    float sum = 0.0;
    for (int x = -blurReach; x <= blurReach; ++x) {
        ivec2 q = ivec2(clamp(p.x + x, 0, size.x - 1), p.y);
        sum += blurWeights[abs(x)] * texelKeyDistance(texelFetch(videoTexture, q, 0));
    }
    colourOut = vec4(sum, 0.0, 0.0, 1.0);
}

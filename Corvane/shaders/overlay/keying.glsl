// Keying: the key distance of a pixel, blurred or not, and the binary mask.

vec4 convertARGBtoPremultipliedRGBA(vec4 c)
{
    return vec4(c.g * c.r, c.b * c.r, c.a * c.r, c.r);
}

float colorDistance(vec4 a, vec4 b)
{
    return length(a.rgb - b.rgb);
}

float gaussian(float x, float sigma)
{
    return (1.0 / (sqrt(2.0 * 3.14159) * sigma)) * exp(-(x * x) / (2.0 * sigma * sigma));
}

// Key distance of the sample at uv: host order (a, r, g, b) read as (r, g, b).
float sampleKeyDistance(sampler2D tex, vec2 uv, vec4 key)
{
    vec4 c = texture(tex, uv) * multiplier16bit;
    return colorDistance(vec4(c.g, c.b, c.a, c.r), key);
}

float gaussianBlur(sampler2D tex, vec2 uv, vec2 texSize, float radius, vec4 key)
{
    if (radius <= 0.0)
        return sampleKeyDistance(tex, uv, key);
    int k = int(ceil(radius));
    float weighted = 0.0;
    float weights = 0.0;
    for (int x = -k; x <= k; ++x) {
        for (int y = -k; y <= k; ++y) {
            vec2 offset = vec2(float(x), float(y));
            float w = gaussian(length(offset), radius);
            weighted += sampleKeyDistance(tex, uv + offset / texSize, key) * w;
            weights += w;
        }
    }
    return weighted / weights;
}

// At Threshold 0 only exact matches are keyed, so the mask stays binary.
float binaryKeyMask(float d)
{
    if (threshold <= 0.0)
        return d == 0.0 ? 1.0 : 0.0;
    float mask = 1.0 - smoothstep(0.0, threshold / 100.0, d);
    return step(0.5, mask);
}

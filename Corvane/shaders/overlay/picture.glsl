// The picture: the input texel, premultiplied.

vec4 convertARGBtoPremultipliedRGBA(vec4 c)
{
    return vec4(c.g * c.r, c.b * c.r, c.a * c.r, c.r);
}

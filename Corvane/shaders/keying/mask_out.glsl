
// The key mask in every colour channel, opaque; detection reads its red.
void main()
{
    float m = binaryKeyMask(keyDistance());
    colourOut = vec4(m, m, m, 1.0);
}

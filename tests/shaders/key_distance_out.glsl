
// The key distance itself instead of the key mask, for tests.
void main()
{
    colourOut = vec4(keyDistance(), 0.0, 0.0, 1.0);
}

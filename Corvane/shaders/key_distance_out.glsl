
// The key distance itself, for the blur's next pass (a one-channel target).
void main()
{
    colourOut = vec4(keyDistance(), 0.0, 0.0, 1.0);
}

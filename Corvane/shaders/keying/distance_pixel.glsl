
// Without blur the pixel's own sample decides, read as the overlay program
// reads the picture.
float keyDistance()
{
    return texelKeyDistance(texture(videoTexture, out_uvs));
}

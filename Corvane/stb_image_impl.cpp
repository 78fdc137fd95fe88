// The one definition of the stb_image decoder in the project. Only the formats
// the project reads (the embedded atlas, and pictures for the render tool).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

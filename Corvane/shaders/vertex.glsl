#version 330
// Shared by the overlay and swizzle programs: the quad arrives in pixels.

uniform mat4 ModelviewProjection;

in vec4 Position;
in vec2 UVs;

out vec2 out_uvs;

void main()
{
    gl_Position = ModelviewProjection * Position;
    out_uvs = UVs;
}

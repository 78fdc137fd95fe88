/*
 * Deletes OpenGL objects through references to their stored names. Each helper skips a 0 name and
 * sets the name to 0 after deleting, so a repeated call, or a call for an object never made, does
 * nothing.
 */
#include "ObjectNames.h"

#include "AESDK_OpenGL.h"

#include <glbinding/gl33core/gl.h>

using namespace gl33core;

namespace AESDK_OpenGL {

void DeleteTexture(GLuint &name) noexcept
{
    if (name != 0) {
        glDeleteTextures(1, &name);
        name = 0;
    }
}

void DeleteProgram(GLuint &name) noexcept
{
    if (name != 0) {
        glDeleteProgram(name);
        name = 0;
    }
}

void DeleteFramebuffer(GLuint &name) noexcept
{
    if (name != 0) {
        glDeleteFramebuffers(1, &name);
        name = 0;
    }
}

void DeleteBuffer(GLuint &name) noexcept
{
    if (name != 0) {
        glDeleteBuffers(1, &name);
        name = 0;
    }
}

// Deletions go to whichever context is current, so the render data's context has to be current
// first.
void DeleteKeptFrameTextures(AESDK_OpenGL_EffectRenderData &data) noexcept
{
    DeleteTexture(data.keyDistanceTexture);
    DeleteTexture(data.keyRowsTexture);
    DeleteTexture(data.keyColumnsTexture);
    DeleteTexture(data.inputTexture);
    DeleteTexture(data.readbackTexture8);
    DeleteTexture(data.readbackTexture16);
    DeleteTexture(data.lineCoverageTexture);
}

} // namespace AESDK_OpenGL

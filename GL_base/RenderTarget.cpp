/*
 * Points the render framebuffer at a target texture and binds a texture to a program's sampler. A
 * helper turns the framebuffer status into a message, and any status but complete becomes a thrown
 * fault.
 */
#include "AESDK_OpenGL.h"

#include <glbinding/gl33core/gl.h>

using namespace gl33core;

namespace AESDK_OpenGL {

std::string CheckFramebufferStatus()
{
    switch (glCheckFramebufferStatus(GL_FRAMEBUFFER)) {
    case GL_FRAMEBUFFER_COMPLETE: return "OK";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Framebuffer incomplete, incomplete attachment!";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Framebuffer incomplete, missing attachment!";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "Framebuffer incomplete, missing draw buffer!";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "Framebuffer incomplete, missing read buffer!";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "Unsupported framebuffer format!";
    default: return "Unknown error!";
    }
}

// Needs renderFramebuffer from AESDK_OpenGL_InitResources. The framebuffer stays bound afterwards,
// so the draws that follow land in the texture.
void AESDK_OpenGL_MakeReadyToRender(AESDK_OpenGL_EffectRenderData &data, GLuint texture)
{
    glBindFramebuffer(GL_FRAMEBUFFER, data.renderFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    if (CheckFramebufferStatus() != "OK")
        throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_ResourceCreate);
}

// A texture of -1 throws before any state changes. Otherwise unit 0 is always used. glUniform1i
// sets the uniform of the program in use, not of the program argument.
void AESDK_OpenGL_BindTextureToTarget(GLuint program, int32_t texture, const std::string &samplerName)
{
    if (texture == -1)
        throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_Shader);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    // An unknown sampler name gives location -1, which glUniform1i silently ignores.
    glUniform1i(glGetUniformLocation(program, samplerName.c_str()), 0);
}

} // namespace AESDK_OpenGL

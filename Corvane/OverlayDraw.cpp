/*
 * Provides the steps every overlay-program draw shares: blend state, the box uniform buffer,
 * drawing the quad whole or through scissor rectangles, and binding the program with its uniforms
 * and textures. UseOverlayProgram makes the program current before setting uniforms, since
 * glUniform writes to the current program. EndOverlayDraw puts back the state that SetBlend
 * changes.
 */
#include "OverlayDraw.h"

#include "Passes.h"

#include <glbinding/gl/gl.h>

#include <algorithm>

using namespace gl;

namespace corvane {

void SetBlend(Blend blend) {
    if (blend == Blend::Replace) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // This is premultiplied over: source plus destination times one minus source alpha. With
    // GL_MAX the factors are ignored and each channel keeps the larger value.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(blend == Blend::Max ? GL_MAX : GL_FUNC_ADD);
}

void UploadBoxes(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, const OverlayUniforms &u,
                 const BoundingBox &boxes) {
    if (u.bboxCount <= 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, rd.boxUniformBuffer);
    // Four floats per box.
    glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(u.bboxCount) * 4 * sizeof(float), boxes.coords.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void DrawQuadIn(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, int width, int height,
                const std::vector<ScissorRect> *rects) {
    glBindVertexArray(rd.quadVertexArray);
    if (rects) {
        // A scissor the caller set still bounds the draw.
        const bool outer = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        GLint box[4] = {0, 0, width, height};
        // Without an outer scissor, the bound is the whole frame.
        if (outer) glGetIntegerv(GL_SCISSOR_BOX, box);
        glEnable(GL_SCISSOR_TEST);
        for (const ScissorRect &r : *rects) {
            // Each rect is cut down to the outer box, and an empty cut draws nothing.
            const int x0 = std::max(r.x, box[0]), y0 = std::max(r.y, box[1]);
            const int x1 = std::min(r.x + r.width, box[0] + box[2]), y1 = std::min(r.y + r.height, box[1] + box[3]);
            if (x0 >= x1 || y0 >= y1) continue;
            glScissor(x0, y0, x1 - x0, y1 - y0);
            RenderQuad(rd.quadVertexBuffer);
        }
        // The caller's scissor box and its enable state are restored as they were.
        glScissor(box[0], box[1], box[2], box[3]);
        if (!outer) glDisable(GL_SCISSOR_TEST);
    } else {
        RenderQuad(rd.quadVertexBuffer);
    }
    glBindVertexArray(0);
}

void UseOverlayProgram(const AESDK_OpenGL::AESDK_OpenGL_EffectRenderData &rd, GLuint program, int width,
                       int height, GLuint inputTexture, const OverlayUniforms &u) {
    glUseProgram(program);
    SetOverlayUniforms(program, u, width, height);
    // Units 1 and 2 are bound first so that unit 0 ends up active, holding the input; this matches
    // the sampler units set in SetOverlayUniforms.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rd.keyMaskTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, rd.digitAtlasTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, inputTexture);
}

void EndOverlayDraw() {
    glUseProgram(0);
    glDisable(GL_BLEND);
    // The equation goes back to adding, since Blend::Max changes it.
    glBlendEquation(GL_FUNC_ADD);
}

} // namespace corvane

#include "AESDK_OpenGL.h"
#include "ObjectNames.h"

#include <glbinding/gl33core/gl.h>

using namespace gl33core;

namespace AESDK_OpenGL {

// The platform members start null through their default initialisers; the
// destructor releasing them is the platform layer's.
AESDK_OpenGL_EffectCommonData::AESDK_OpenGL_EffectCommonData() = default;

AESDK_OpenGL_EffectRenderData::AESDK_OpenGL_EffectRenderData() = default;

AESDK_OpenGL_EffectRenderData::~AESDK_OpenGL_EffectRenderData()
{
    // The objects live in this context's object space: make it current first.
    SetPluginContext();

    DeleteTexture(outputTexture);
    DeleteTexture(digitAtlasTexture);
    DeleteProgram(overlayProgram);
    DeleteProgram(swizzleProgram);
    DeleteFramebuffer(renderFramebuffer);
    // The quad buffer goes only together with its vertex array.
    if (quadVertexArray != 0) {
        DeleteBuffer(quadVertexBuffer);
        glDeleteVertexArrays(1, &quadVertexArray);
        quadVertexArray = 0;
    }
    DeleteTexture(keyMaskTexture);
    DeleteFramebuffer(maskFramebuffer);
    DeleteBuffer(boxUniformBuffer);
    DeleteProgram(keyMaskProgram);
    DeleteProgram(keyDistanceProgram);
    DeleteProgram(keyRowsProgram);
    DeleteProgram(keyColumnsProgram);
    DeleteProgram(keyCutProgram);
    DeleteKeptFrameTextures(*this);
    for (TileListNames *lists : {&lineTileLists, &boxTileLists}) {
        DeleteTexture(lists->tableTexture);
        DeleteBuffer(lists->tableBuffer);
        DeleteTexture(lists->entryTexture);
        DeleteBuffer(lists->entryBuffer);
    }
    for (auto &variant : overlayVariantPrograms)
        DeleteProgram(variant.second);
    overlayVariantPrograms.clear();
}

} // namespace AESDK_OpenGL

#pragma once
// Render data of the plug-in's own context layer for tests, started as the
// effect's render threads start theirs: sharing a process-wide context.
#include "AESDK_OpenGL.h"

#include <memory>

namespace corvane_test {

// Starts a render data sharing shareSource's objects; it is current on the
// calling thread afterwards. Throws AESDK_OpenGL_Fault when it cannot start.
inline std::unique_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData>
StartRenderData(const AESDK_OpenGL::AESDK_OpenGL_EffectCommonData *shareSource)
{
    auto data = std::make_unique<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData>();
    AESDK_OpenGL::AESDK_OpenGL_Startup(*data, shareSource);
    data->contextStarted = true;
    return data;
}

// A process-wide context and one render data sharing it, current on the
// constructing thread.
struct SharedRenderContext {
    SharedRenderContext() : processWide(std::make_shared<AESDK_OpenGL::AESDK_OpenGL_EffectCommonData>())
    {
        AESDK_OpenGL::AESDK_OpenGL_Startup(*processWide, nullptr);
        renderData = StartRenderData(processWide.get());
    }

    std::shared_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectCommonData> processWide;
    std::unique_ptr<AESDK_OpenGL::AESDK_OpenGL_EffectRenderData> renderData; // goes first
};

} // namespace corvane_test

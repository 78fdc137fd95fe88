/*
 * Maps each AESDK_OpenGL_Err code to a fixed message for display.
 */
#include "AESDK_OpenGL.h"

namespace AESDK_OpenGL {

std::string ReportError(AESDK_OpenGL_Err code)
{
    switch (code) {
    case AESDK_OpenGL_Err_None: return "OK";
    case AESDK_OpenGL_Err_PlatformCall: return "OS specific calls failed!";
    case AESDK_OpenGL_Err_PlatformRelease: return "OS specific unloading error!";
    case AESDK_OpenGL_Err_ResourceCreate: return "OpenGL resources failed to load!";
    case AESDK_OpenGL_Err_ResourceRelease: return "OpenGL resources failed to un-load!";
    case AESDK_OpenGL_Err_MissingExtension: return "Appropriate OpenGL extensions not found!";
    case AESDK_OpenGL_Err_Shader: return "Shader Error!";
    case AESDK_OpenGL_Err_Unknown: return "Unknown AESDK_OpenGL error!";
    }
    // Reached only for a value that no case names, such as an integer cast to the enum.
    return "Unknown Error Code!";
}

} // namespace AESDK_OpenGL

/*
 * Maps each AESDK_OpenGL error code from 0 to 7 to its own text; every other value, negative or
 * past the end, gives the same unknown-code text.
 */
#include "AESDK_OpenGL.h"

#include <gtest/gtest.h>

using namespace AESDK_OpenGL;

TEST(ReportError, GivesTheTextOfEachCode)
{
    const struct {
        int32_t code;
        const char *text;
    } cases[] = {
        {0, "OK"},
        {1, "OS specific calls failed!"},
        {2, "OS specific unloading error!"},
        {3, "OpenGL resources failed to load!"},
        {4, "OpenGL resources failed to un-load!"},
        {5, "Appropriate OpenGL extensions not found!"},
        {6, "Shader Error!"},
        {7, "Unknown AESDK_OpenGL error!"},
        {8, "Unknown Error Code!"},
        {-1, "Unknown Error Code!"},
        {INT32_MAX, "Unknown Error Code!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportError(static_cast<AESDK_OpenGL_Err>(c.code)), c.text) << "code " << c.code;
}

// The Windows context layer under a real WGL (Wine over Mesa): process-wide and
// render contexts on several threads, object sharing, window classes, the
// context guard, SetPluginContext and releasing contexts on other threads.
#include "AESDK_OpenGL.h"

#include "TestThread.h"
#include "TestWindow.h"
#include "TinyCheck.h"
#include "WinHeaders.h"

#include <glbinding/gl/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using namespace AESDK_OpenGL;
using namespace gl;

namespace {

using ContextData = AESDK_OpenGL_EffectCommonData;

bool isCurrent(HDC dc, HGLRC context)
{
    return wglGetCurrentDC() == dc && wglGetCurrentContext() == context;
}

// Starts data inside a guard, as the host's commands do.
void start(ContextData &data, const ContextData *shareSource)
{
    SaveRestoreOGLContext guard;
    AESDK_OpenGL_Startup(data, shareSource);
}

void checkProcessWideStart(ContextData &common)
{
    CHECK(!common.hiddenWindow && !common.windowDC && !common.wglContext &&
          common.windowClassName.empty());
    {
        SaveRestoreOGLContext guard;
        AESDK_OpenGL_Startup(common, nullptr);
        CHECK(isCurrent(common.windowDC, common.wglContext));
        CHECK(glGetString(GL_VERSION) != nullptr);
    }
    CHECK(isCurrent(nullptr, nullptr));
    CHECK(!common.contextStarted);
    CHECK(!common.glExtensions.empty());
    CHECK(common.windowClassName == className(0));

    // The hidden window: 8 x 8 at (0, 0) (the system enlarges a captioned
    // top-level window to its smallest size), top level, never shown, this
    // thread's.
    RECT rect{};
    GetWindowRect(common.hiddenWindow, &rect);
    CHECK(rect.left == 0 && rect.top == 0);
    CHECK(rect.right <= std::max(8, GetSystemMetrics(SM_CXMINTRACK)));
    CHECK(rect.bottom <= std::max(8, GetSystemMetrics(SM_CYMINTRACK)));
    CHECK(!IsWindowVisible(common.hiddenWindow));
    CHECK(GetParent(common.hiddenWindow) == nullptr);
    CHECK(GetWindowThreadProcessId(common.hiddenWindow, nullptr) == GetCurrentThreadId());
    char title[64] = {};
    GetWindowTextA(common.hiddenWindow, title, sizeof(title));
    CHECK(std::string(title) == "OpenGL-using FBOs in AE");
    CHECK(GetWindowLongPtrA(common.hiddenWindow, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));

    // The class, registered for the executable.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    CHECK(GetClassInfoExA(GetModuleHandleA(nullptr), common.windowClassName.c_str(), &windowClass));
    CHECK(windowClass.style == (CS_HREDRAW | CS_VREDRAW));

    // The device context carries a single-buffered RGBA OpenGL format.
    PIXELFORMATDESCRIPTOR format{};
    const int formatIndex = GetPixelFormat(common.windowDC);
    CHECK(formatIndex != 0);
    DescribePixelFormat(common.windowDC, formatIndex, sizeof(format), &format);
    CHECK((format.dwFlags & PFD_SUPPORT_OPENGL) && (format.dwFlags & PFD_DRAW_TO_WINDOW));
    CHECK(format.iPixelType == PFD_TYPE_RGBA);
}

} // namespace

int main()
{
    auto common = std::make_shared<ContextData>();
    checkProcessWideStart(*common);

    // Two render contexts on two threads share the process-wide objects: a
    // texture made on one is read back on the other.
    TestThread threadA, threadB, threadC;
    auto renderA = std::make_shared<ContextData>();
    auto renderB = std::make_shared<ContextData>();
    auto renderC = std::make_shared<ContextData>();
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    GLuint texture = 0;
    threadA.run([&] {
        SaveRestoreOGLContext guard;
        AESDK_OpenGL_Startup(*renderA, common.get());
        CHECK(renderA->windowClassName == className(1));
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        CHECK(major * 10 + minor >= 33);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glFinish();
    });
    CHECK(texture != 0);
    threadB.run([&] {
        SaveRestoreOGLContext guard;
        AESDK_OpenGL_Startup(*renderB, common.get());
        CHECK(renderB->windowClassName == className(2));
        CHECK(glIsTexture(texture) == GL_TRUE);
        uint8_t readBack[16] = {};
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, readBack);
        CHECK(std::memcmp(readBack, pixels, sizeof(pixels)) == 0);
    });
    threadC.run([&] { start(*renderC, common.get()); });
    CHECK(renderC->windowClassName == className(3));

    // SetPluginContext makes a render context current here (with its own
    // device context) and points the binding library at it.
    {
        SaveRestoreOGLContext guard;
        renderB->SetPluginContext();
        CHECK(isCurrent(renderB->windowDC, renderB->wglContext));
        CHECK(glIsTexture(texture) == GL_TRUE);
        common->SetPluginContext();
        CHECK(isCurrent(common->windowDC, common->wglContext));
        CHECK(glIsTexture(texture) == GL_TRUE);
    }
    CHECK(isCurrent(nullptr, nullptr));

    // A never started object changes nothing: what was current stays current.
    {
        SaveRestoreOGLContext guard;
        common->SetPluginContext();
        ContextData neverStarted;
        neverStarted.SetPluginContext();
        CHECK(isCurrent(common->windowDC, common->wglContext));
        CHECK(glIsTexture(texture) == GL_TRUE);
    }

    // The guard puts back what was current when it was made.
    {
        // A second window whose device context has the layer's pixel format, to
        // make a context current with another DC.
        TestWindow other("wgl_layer_test_other", 8);
        struct GuardCase {
            const char *name;
            HDC savedDC;
            HGLRC savedContext;
            HDC changedDC;
            HGLRC changedContext;
        };
        const GuardCase cases[] = {
            {"nothing current", nullptr, nullptr, common->windowDC, common->wglContext},
            {"same context, other DC", common->windowDC, common->wglContext, other.dc, common->wglContext},
            {"saved pair still current", common->windowDC, common->wglContext, common->windowDC,
             common->wglContext},
            {"another context", common->windowDC, common->wglContext, renderB->windowDC,
             renderB->wglContext},
        };
        for (const GuardCase &c : cases) {
            wglMakeCurrent(c.savedDC, c.savedContext);
            {
                SaveRestoreOGLContext guard;
                CHECK(wglMakeCurrent(c.changedDC, c.changedContext));
            }
            if (!CHECK(isCurrent(c.savedDC, c.savedContext))) {
                std::printf("  guard case: %s\n", c.name);
            }
        }
        wglMakeCurrent(nullptr, nullptr);
    }

    // Released on another thread than its maker while that thread lives: the
    // window and class wait for the maker, which releases them at its next start.
    {
        const HWND windowA = renderA->hiddenWindow;
        const std::string classA = renderA->windowClassName;
        {
            SaveRestoreOGLContext guard;
            renderA.reset();
        }
        CHECK(IsWindow(windowA));
        CHECK(classRegistered(classA));
        threadA.run([&] {
            auto again = std::make_shared<ContextData>();
            start(*again, common.get());
            CHECK(again->windowClassName == className(4));
            CHECK(!IsWindow(windowA));
            CHECK(!classRegistered(classA));
            const HWND windowAgain = again->hiddenWindow;
            const std::string classAgain = again->windowClassName;
            again.reset(); // on its own thread: released at once
            CHECK(!IsWindow(windowAgain));
            CHECK(!classRegistered(classAgain));
        });
    }

    // Released after its maker has ended: the system destroyed the window with
    // the thread; the class goes at once.
    {
        const HWND windowB = renderB->hiddenWindow;
        const std::string classB = renderB->windowClassName;
        threadB.finish();
        CHECK(!IsWindow(windowB));
        CHECK(classRegistered(classB));
        {
            SaveRestoreOGLContext guard;
            renderB.reset();
        }
        CHECK(!classRegistered(classB));
    }

    // Handed over, then its maker ends: the next release on any thread
    // unregisters the class.
    const std::string classC = renderC->windowClassName;
    {
        SaveRestoreOGLContext guard;
        renderC.reset();
    }
    CHECK(classRegistered(classC));
    threadC.finish();

    // The destructor leaves no context current, whichever was; an object
    // never started releases nothing.
    {
        auto own = std::make_shared<ContextData>();
        start(*own, common.get());
        CHECK(own->windowClassName == className(5));
        wglMakeCurrent(common->windowDC, common->wglContext);
        auto neverStarted = std::make_shared<ContextData>();
        neverStarted.reset();
        CHECK(isCurrent(common->windowDC, common->wglContext));
        own.reset();
        CHECK(isCurrent(nullptr, nullptr));
        CHECK(!classRegistered(classC));
    }

    // A new set-up after the tear-down goes on counting.
    const std::string classCommon = common->windowClassName;
    {
        SaveRestoreOGLContext guard;
        common.reset();
    }
    CHECK(!classRegistered(classCommon));
    auto secondCommon = std::make_shared<ContextData>();
    start(*secondCommon, nullptr);
    CHECK(secondCommon->windowClassName == className(6));
    secondCommon.reset();

    return tinycheck::summary();
}

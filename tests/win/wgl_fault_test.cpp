// Failure paths of the Windows context layer under Wine. The WGL imports are
// redirected at link time (--wrap of their import pointers) so a test can
// play a driver without "WGL_ARB_create_context", without
// wglGetExtensionsStringARB, or with failing wglShareLists or
// wglCreateContextAttribsARB, and see which contexts were made and deleted
// and what was asked of the driver; the window class, window and pixel
// format requests are watched the same way.
#include "AESDK_OpenGL.h"

#include "TestWindow.h"
#include "TinyCheck.h"
#include "WinHeaders.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace AESDK_OpenGL;

namespace {

struct Driver {
    bool hasExtensionsString = true;
    const char *extensions = nullptr; // null: the real driver's string
    bool createAttribsFails = false;
    bool shareListsFails = false;
};
Driver g_driver;
HGLRC g_lastCreated = nullptr;
std::set<HGLRC> g_deleted;
std::vector<int> g_lastAttributes;
HGLRC g_lastCreateShare = nullptr;
HGLRC g_lastShareFirst = nullptr;
HGLRC g_lastShareSecond = nullptr;
int g_makeCurrentCalls = 0;
std::string g_lastRegisteredClass;
HWND g_lastWindow = nullptr;
PIXELFORMATDESCRIPTOR g_lastPixelFormatRequest{};

using GetExtensionsString = const char *(WINAPI *)(HDC);
using CreateContextAttribs = HGLRC(WINAPI *)(HDC, HGLRC, const int *);
GetExtensionsString g_realGetExtensionsString = nullptr;
CreateContextAttribs g_realCreateContextAttribs = nullptr;

} // namespace

extern "C" {
extern decltype(&wglGetProcAddress) __real___imp_wglGetProcAddress;
extern decltype(&wglShareLists) __real___imp_wglShareLists;
extern decltype(&wglCreateContext) __real___imp_wglCreateContext;
extern decltype(&wglDeleteContext) __real___imp_wglDeleteContext;
extern decltype(&wglMakeCurrent) __real___imp_wglMakeCurrent;
extern decltype(&RegisterClassExA) __real___imp_RegisterClassExA;
extern decltype(&CreateWindowExA) __real___imp_CreateWindowExA;
extern decltype(&ChoosePixelFormat) __real___imp_ChoosePixelFormat;
}

namespace {

const char *WINAPI fakeGetExtensionsString(HDC dc)
{
    return g_driver.extensions ? g_driver.extensions : g_realGetExtensionsString(dc);
}

HGLRC WINAPI fakeCreateContextAttribs(HDC dc, HGLRC share, const int *attributes)
{
    g_lastAttributes.clear();
    for (const int *a = attributes; a && *a != 0; a += 2) {
        g_lastAttributes.insert(g_lastAttributes.end(), {a[0], a[1]});
    }
    g_lastCreateShare = share;
    g_lastCreated = g_driver.createAttribsFails ? nullptr : g_realCreateContextAttribs(dc, share, attributes);
    return g_lastCreated;
}

PROC WINAPI fakeGetProcAddress(LPCSTR name)
{
    const PROC real = __real___imp_wglGetProcAddress(name);
    if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
        if (!g_driver.hasExtensionsString) {
            return nullptr;
        }
        g_realGetExtensionsString = reinterpret_cast<GetExtensionsString>(reinterpret_cast<void *>(real));
        return reinterpret_cast<PROC>(reinterpret_cast<void *>(fakeGetExtensionsString));
    }
    if (std::strcmp(name, "wglCreateContextAttribsARB") == 0 && real) {
        g_realCreateContextAttribs = reinterpret_cast<CreateContextAttribs>(reinterpret_cast<void *>(real));
        return reinterpret_cast<PROC>(reinterpret_cast<void *>(fakeCreateContextAttribs));
    }
    return real;
}

BOOL WINAPI fakeShareLists(HGLRC first, HGLRC second)
{
    g_lastShareFirst = first;
    g_lastShareSecond = second;
    return g_driver.shareListsFails ? FALSE : __real___imp_wglShareLists(first, second);
}

HGLRC WINAPI fakeCreateContext(HDC dc)
{
    g_lastCreated = __real___imp_wglCreateContext(dc);
    return g_lastCreated;
}

BOOL WINAPI fakeDeleteContext(HGLRC context)
{
    g_deleted.insert(context);
    return __real___imp_wglDeleteContext(context);
}

BOOL WINAPI fakeMakeCurrent(HDC dc, HGLRC context)
{
    ++g_makeCurrentCalls;
    return __real___imp_wglMakeCurrent(dc, context);
}

ATOM WINAPI watchRegisterClassEx(const WNDCLASSEXA *windowClass)
{
    g_lastRegisteredClass = windowClass->lpszClassName;
    return __real___imp_RegisterClassExA(windowClass);
}

HWND WINAPI watchCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    g_lastWindow = __real___imp_CreateWindowExA(exStyle, className, windowName, style, x, y, width, height,
                                                parent, menu, instance, param);
    return g_lastWindow;
}

int WINAPI watchChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *descriptor)
{
    g_lastPixelFormatRequest = *descriptor;
    return __real___imp_ChoosePixelFormat(dc, descriptor);
}

} // namespace

extern "C" {
decltype(&RegisterClassExA) __wrap___imp_RegisterClassExA = watchRegisterClassEx;
decltype(&CreateWindowExA) __wrap___imp_CreateWindowExA = watchCreateWindowEx;
decltype(&ChoosePixelFormat) __wrap___imp_ChoosePixelFormat = watchChoosePixelFormat;
decltype(&wglMakeCurrent) __wrap___imp_wglMakeCurrent = fakeMakeCurrent;
decltype(&wglGetProcAddress) __wrap___imp_wglGetProcAddress = fakeGetProcAddress;
decltype(&wglShareLists) __wrap___imp_wglShareLists = fakeShareLists;
decltype(&wglCreateContext) __wrap___imp_wglCreateContext = fakeCreateContext;
decltype(&wglDeleteContext) __wrap___imp_wglDeleteContext = fakeDeleteContext;
}

namespace {

using ContextData = AESDK_OpenGL_EffectCommonData;

// The host's own context, current while the plug-in starts its contexts.
struct HostContext {
    HostContext() : window("wgl_fault_test_host", 0), dc(window.dc), context(wglCreateContext(dc)) {}
    ~HostContext()
    {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
    bool current() const { return wglGetCurrentContext() == context && wglGetCurrentDC() == dc; }
    TestWindow window;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// Starts data inside a guard with the host's context current, as the host's
// commands do; returns the fault code, 0 when the start succeeded.
int guardedStart(const HostContext &host, ContextData &data, const ContextData *shareSource)
{
    wglMakeCurrent(host.dc, host.context);
    int code = 0;
    try {
        SaveRestoreOGLContext guard;
        AESDK_OpenGL_Startup(data, shareSource);
    } catch (const AESDK_OpenGL_Fault &fault) {
        code = fault.errorCode;
    }
    CHECK(host.current());
    return code;
}

// A failed start stores nothing in the object, and the class, window and
// context it made are gone again.
void checkFailedStart(const ContextData &data, const std::string &expectedClass, bool contextMade)
{
    CHECK(data.windowClassName.empty());
    CHECK(data.hiddenWindow == nullptr && data.windowDC == nullptr && data.wglContext == nullptr);
    CHECK(g_lastRegisteredClass == expectedClass);
    CHECK(!classRegistered(expectedClass));
    CHECK(g_lastWindow != nullptr && !IsWindow(g_lastWindow));
    if (contextMade) {
        CHECK(g_lastCreated != nullptr && g_deleted.count(g_lastCreated) == 1);
    }
}

// The descriptor every context's pixel format is asked with: an RGBA format
// for a window with OpenGL, not double-buffered, 32 colour and 8 depth bits,
// every other field 0 (no alpha, accumulation, stencil or auxiliary buffers;
// the main plane).
void checkPixelFormatRequest()
{
    const PIXELFORMATDESCRIPTOR &asked = g_lastPixelFormatRequest;
    CHECK(asked.nSize == 40 && asked.nVersion == 1);
    CHECK(asked.dwFlags == (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL));
    CHECK(asked.iPixelType == PFD_TYPE_RGBA);
    CHECK(asked.cColorBits == 32);
    CHECK(asked.cDepthBits == 8);
    PIXELFORMATDESCRIPTOR rest = asked;
    rest.nSize = rest.nVersion = 0;
    rest.dwFlags = 0;
    rest.cColorBits = rest.cDepthBits = 0;
    const PIXELFORMATDESCRIPTOR zero{};
    CHECK(std::memcmp(&rest, &zero, sizeof(zero)) == 0);
}

} // namespace

int main()
{
    HostContext host;
    int next = 0;

    // A render start before any process-wide start has found the entry point.
    {
        ContextData shareSource;
        shareSource.wglContext = host.context;
        auto render = std::make_shared<ContextData>();
        CHECK(guardedStart(host, *render, &shareSource) == AESDK_OpenGL_Err_PlatformCall);
        checkFailedStart(*render, className(next++), false);
        shareSource.wglContext = nullptr; // the host's, not ours to delete
    }

    // Process-wide starts, retried on the same object.
    auto common = std::make_shared<ContextData>();
    struct StartCase {
        const char *name;
        Driver driver;
        bool fails;
    };
    const StartCase startCases[] = {
        {"driver without WGL_ARB_create_context", {true, "WGL_ARB_extensions_string WGL_ARB_pixel_format"}, true},
        {"no wglGetExtensionsStringARB", {false, nullptr}, true},
        {"only a longer name beginning with WGL_ARB_create_context",
         {true, "WGL_ARB_extensions_string WGL_ARB_create_context_profile"}, false},
    };
    for (const StartCase &c : startCases) {
        g_driver = c.driver;
        g_lastCreated = nullptr;
        const int failedBefore = tinycheck::failed();
        const int code = guardedStart(host, *common, nullptr);
        CHECK(code == (c.fails ? AESDK_OpenGL_Err_PlatformCall : 0));
        if (c.fails) {
            checkFailedStart(*common, className(next), true);
        } else {
            CHECK(common->wglContext != nullptr && common->windowClassName == className(next));
        }
        const bool ok = tinycheck::failed() == failedBefore;
        if (!ok) {
            std::printf("  start case: %s\n", c.name);
        }
        ++next;
    }

    // Once found, the entry point stays for a later start whose driver does
    // not list the extension.
    {
        g_driver = {true, "WGL_ARB_extensions_string"};
        auto second = std::make_shared<ContextData>();
        CHECK(guardedStart(host, *second, nullptr) == 0);
        CHECK(second->windowClassName == className(next++));
        wglMakeCurrent(nullptr, nullptr);
    }

    // Render starts that fail, then succeed, on the same object.
    auto render = std::make_shared<ContextData>();
    struct RenderCase {
        const char *name;
        Driver driver;
        bool contextMade;
    };
    const RenderCase renderCases[] = {
        {"wglCreateContextAttribsARB makes no context", {true, nullptr, true, false}, false},
        {"wglShareLists fails", {true, nullptr, false, true}, true},
    };
    for (const RenderCase &c : renderCases) {
        g_driver = c.driver;
        g_lastCreated = nullptr;
        const int failedBefore = tinycheck::failed();
        CHECK(guardedStart(host, *render, common.get()) == AESDK_OpenGL_Err_PlatformCall);
        checkFailedStart(*render, className(next++), c.contextMade);
        if (tinycheck::failed() != failedBefore) {
            std::printf("  render case: %s\n", c.name);
        }
    }
    g_driver = {};
    CHECK(guardedStart(host, *render, common.get()) == 0);
    CHECK(render->wglContext != nullptr && render->windowClassName == className(next++));
    checkPixelFormatRequest();

    // Of all those starts only the objects still holding a context hold a
    // window and a class: the process-wide one and the render context.
    CHECK(layerWindowsOfThisThread() == 2);
    CHECK(registeredLayerClasses().size() == 2);

    // A render context asks for 3.3 with no profile or flags, and is joined to
    // the process-wide objects through wglShareLists, not the share argument.
    CHECK((g_lastAttributes == std::vector<int>{0x2091, 3, 0x2092, 3}));
    CHECK(g_lastCreateShare == nullptr);
    CHECK(g_lastShareFirst == common->wglContext && g_lastShareSecond == render->wglContext);

    // A guard whose saved pair is still current makes no call at all.
    {
        wglMakeCurrent(host.dc, host.context);
        g_makeCurrentCalls = 0;
        {
            SaveRestoreOGLContext guard;
        }
        CHECK(g_makeCurrentCalls == 0);
    }

    wglMakeCurrent(nullptr, nullptr);
    render.reset();
    common.reset();
    return tinycheck::summary();
}

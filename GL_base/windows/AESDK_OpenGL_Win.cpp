// Windows context layer: every context gets a hidden window whose device
// context carries the pixel format. The process-wide context is a legacy WGL
// context; render contexts are OpenGL 3.3 contexts joined to its objects with
// wglShareLists. Context switches never flush.
#include "AESDK_OpenGL.h"
#include "AESDK_OpenGL_Internal.h"

#include "HiddenWindowRelease.h"
#include "SharedBinding.h"
#include "WinHeaders.h"

#include <glbinding/ContextInfo.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

static_assert(std::is_same<HWND, HWND__ *>::value && std::is_same<HDC, HDC__ *>::value &&
                  std::is_same<HGLRC, HGLRC__ *>::value,
              "AESDK_OpenGL_Platform.h declares the handles as <windows.h> does");

namespace AESDK_OpenGL {

using WglGetExtensionsStringARB = const char *(WINAPI *)(HDC);
using WglCreateContextAttribsARB = HGLRC(WINAPI *)(HDC, HGLRC, const int *);

// Each window class takes the next number; names are never reused in a process.
std::atomic<int32_t> S_WindowClassCount{0};
// Found by the process-wide start, read by every render-context start.
std::atomic<WglCreateContextAttribsARB> S_wglCreateContextAttribsARB{nullptr};

namespace {

constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;

[[noreturn]] void throwPlatformFault()
{
    throw AESDK_OpenGL_Fault(AESDK_OpenGL_Err_PlatformCall);
}

// A context that is not yet stored in the object: deleted (after leaving it,
// if it is current here) unless handed on with release().
class PendingContext {
public:
    explicit PendingContext(HGLRC context) : context_(context) {}
    ~PendingContext()
    {
        if (!context_) {
            return;
        }
        if (wglGetCurrentContext() == context_) {
            wglMakeCurrent(nullptr, nullptr);
        }
        wglDeleteContext(context_);
    }
    PendingContext(const PendingContext &) = delete;
    PendingContext &operator=(const PendingContext &) = delete;

    HGLRC get() const { return context_; }
    HGLRC release()
    {
        HGLRC context = context_;
        context_ = nullptr;
        return context;
    }

private:
    HGLRC context_;
};

// A window class, hidden window and device context not yet handed to their
// object: released (on this thread, which made them) if the start fails.
struct PendingWindow {
    PendingWindow() = default;
    ~PendingWindow()
    {
        if (!className.empty()) {
            ReleaseHiddenWindow(window, windowDC, className);
        }
    }
    PendingWindow(const PendingWindow &) = delete;
    PendingWindow &operator=(const PendingWindow &) = delete;

    std::string className; // set before registration: unregistering an unknown name is harmless
    HWND window = nullptr;
    HDC windowDC = nullptr;
};

HWND createHiddenGLWindow(std::string &className)
{
    const int32_t number = S_WindowClassCount.fetch_add(1);
    // Stored before registering, so the object keeps the name even when
    // registration fails.
    className = "AESDK_OpenGL_Win_Class" + std::to_string(number);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = className.c_str();
    windowClass.hIconSm = nullptr;
    if (RegisterClassExA(&windowClass) == 0) {
        throwPlatformFault();
    }

    HWND window = CreateWindowExA(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, className.c_str(),
                                  "OpenGL-using FBOs in AE", WS_OVERLAPPED, 0, 0, 8, 8, nullptr,
                                  nullptr, nullptr, nullptr);
    if (!window) {
        throwPlatformFault(); // the class is unregistered with the failed start's other leftovers
    }
    return window;
}

void setPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;

    const int format = ChoosePixelFormat(dc, &descriptor);
    if (format == 0) {
        throwPlatformFault();
    }
    if (!SetPixelFormat(dc, format, &descriptor)) {
        throwPlatformFault();
    }
}

// The process-wide context; also finds wglCreateContextAttribsARB for the
// render contexts.
HGLRC createLegacyContext(HDC dc)
{
    PendingContext context(wglCreateContext(dc));
    if (!wglMakeCurrent(dc, context.get())) {
        throwPlatformFault();
    }
    auto getExtensionsString = reinterpret_cast<WglGetExtensionsStringARB>(
        reinterpret_cast<void *>(wglGetProcAddress("wglGetExtensionsStringARB")));
    if (!getExtensionsString) {
        throwPlatformFault();
    }
    const char *extensionText = getExtensionsString(dc);
    const std::string extensions = extensionText ? extensionText : "";
    if (extensions.find("WGL_ARB_create_context") != std::string::npos) {
        S_wglCreateContextAttribsARB.store(reinterpret_cast<WglCreateContextAttribsARB>(
            reinterpret_cast<void *>(wglGetProcAddress("wglCreateContextAttribsARB"))));
    }
    if (!S_wglCreateContextAttribsARB.load()) {
        throwPlatformFault();
    }
    return context.release();
}

// A render context: OpenGL 3.3, no profile or flags, joined to the
// process-wide context's objects.
HGLRC createSharedContext(HDC dc, HGLRC shareContext)
{
    const WglCreateContextAttribsARB createContextAttribs = S_wglCreateContextAttribsARB.load();
    if (!createContextAttribs) {
        throwPlatformFault();
    }
    const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 3, 0};
    PendingContext context(createContextAttribs(dc, nullptr, attributes));
    if (!context.get()) {
        throwPlatformFault();
    }
    // Joined before it is first made current: some WGL implementations (Wine's
    // among them) refuse to share into a context that has been current.
    if (!wglShareLists(shareContext, context.get())) {
        throwPlatformFault();
    }
    if (!wglMakeCurrent(dc, context.get())) {
        throwPlatformFault();
    }
    return context.release();
}

HGLRC createWGLContext(HDC dc, HGLRC shareContext)
{
    setPixelFormat(dc);
    return shareContext ? createSharedContext(dc, shareContext) : createLegacyContext(dc);
}

} // namespace

AESDK_OpenGL_EffectCommonData::~AESDK_OpenGL_EffectCommonData()
{
    if (wglContext) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(wglContext);
        wglContext = nullptr;
    }
    ReleaseHiddenWindow(hiddenWindow, windowDC, windowClassName);
    windowDC = nullptr;
    hiddenWindow = nullptr;
    ReleaseHandedOverWindows();
}

void AESDK_OpenGL_EffectCommonData::SetPluginContext()
{
    if (!wglContext) {
        return; // never started: nothing of this object can be current
    }
    // On failure WGL leaves no context current, so this object's commands
    // (its deletions) reach no other context.
    wglMakeCurrent(windowDC, wglContext);
    // Not useCurrentContext: the library would register a state of its own for
    // each context, growing it while other threads call through it.
    UseSharedBinding();
}

void AESDK_OpenGL_Startup(AESDK_OpenGL_EffectCommonData &data,
                          const AESDK_OpenGL_EffectCommonData *shareSource)
{
    ReleaseHandedOverWindows();

    // Everything is made into holders first and handed to the object only when
    // the whole start has succeeded: a failure releases the context, device
    // context, window and class it made, and the object stays as it was.
    PendingWindow window;
    window.window = createHiddenGLWindow(window.className);
    window.windowDC = GetDC(window.window); // a null DC fails at the pixel format
    PendingContext context(createWGLContext(window.windowDC, shareSource ? shareSource->wglContext : nullptr));
    wglMakeCurrent(window.windowDC, context.get());
    InitializeOpenGLBindings();
    std::set<gl::GLextension> extensions = glbinding::ContextInfo::extensions(nullptr);

    data.hiddenWindow = window.window;
    data.windowDC = window.windowDC;
    data.windowClassName = std::move(window.className);
    window.className.clear();
    data.wglContext = context.release();
    data.glExtensions = std::move(extensions);
}

} // namespace AESDK_OpenGL

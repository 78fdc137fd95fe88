// Corvane.aex under Wine: its property list resource, and set-up, renders on
// several host threads at once at every depth, set-down and a second start,
// and a render context whose start fails.
#include "FrameSet.h"
#include "ImportPatch.h"
#include "PiPL_Checks.h"
#include "PiPL_Decode.h"
#include "PluginPath.h"

#include <gtest/gtest.h>

#include "TestWindow.h"
#include "WinHeaders.h"

#include <thread>
#include <vector>

using namespace corvane_test;

namespace {

const std::string &PluginPath() {
    static const std::string path = corvane_render::PluginNextToExecutable();
    return path;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
    reinterpret_cast<std::vector<WORD> *>(out)->push_back(language);
    return TRUE;
}

// The module mapped as data only, as a host reads resources before loading.
struct ResourceModule {
    ResourceModule()
        : module(LoadLibraryExA(PluginPath().c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceModule() {
        if (module) FreeLibrary(module);
    }
    HMODULE module;
};

std::vector<uint8_t> PiplResourceBytes(HMODULE module) {
    const WORD usEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    HRSRC found = FindResourceExA(module, "PIPL", MAKEINTRESOURCEA(16000), usEnglish);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, found);
    if (!data || size == 0) return {};
    const auto *bytes = static_cast<const uint8_t *>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST(PluginResource, PiplResourceIsTheOnlyLanguageUsEnglish) {
    ResourceModule resources;
    ASSERT_NE(resources.module, nullptr);
    std::vector<WORD> languages;
    EnumResourceLanguagesA(resources.module, "PIPL", MAKEINTRESOURCEA(16000), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, std::vector<WORD>{1033});
}

TEST(PluginResource, PiplResourceAgreesWithWhatThePluginAnnounces) {
    std::vector<uint8_t> bytes;
    {
        ResourceModule resources;
        ASSERT_NE(resources.module, nullptr);
        bytes = PiplResourceBytes(resources.module);
    }
    ASSERT_FALSE(bytes.empty());
    TestHost host(PluginPath());
    pipl_test::ExpectListAgreesWithPlugin(pipl_test::Decode(bytes), host);
}

// Set-up, the whole frame set on one thread as the reference, the same on
// several threads at once, set-down; all twice, as a host that unloads the
// effect's globals and sets them up again.
TEST(PluginLifecycle, RendersOnSeveralThreadsAtOnceAtEveryDepth) {
    TestHost host(PluginPath());
    ASSERT_EQ(host.Announce(), PF_Err_NONE);
    const std::vector<corvane_frames::FrameCase> cases = corvane_frames::AllFrameCases();

    int highestClass = -1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RenderCall setup(host);
        ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);
        ASSERT_EQ(host.ParamsSetup(setup), PF_Err_NONE);
        // Only the process-wide context's class, numbered after every earlier one.
        EXPECT_EQ(registeredLayerClasses(), std::vector<int>{highestClass + 1});

        std::vector<std::vector<uint8_t>> reference;
        for (const auto &frame : cases) {
            const corvane_frames::RenderedFrame r = corvane_frames::RenderFrame(host, frame);
            ASSERT_EQ(r.pre_render, PF_Err_NONE) << frame.name;
            ASSERT_EQ(r.smart_render, PF_Err_NONE) << frame.name;
            reference.push_back(r.pixels);
        }

        constexpr int kThreads = 4;
        std::vector<std::vector<corvane_frames::RenderedFrame>> results(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Each thread starts at another case, so different depths overlap.
                for (size_t i = 0; i < cases.size(); ++i)
                    results[size_t(t)].push_back(
                        corvane_frames::RenderFrame(host, cases[(i + size_t(t) * 3) % cases.size()]));
            });
        }
        for (std::thread &thread : threads) thread.join();

        for (int t = 0; t < kThreads; ++t) {
            for (size_t i = 0; i < cases.size(); ++i) {
                const size_t c = (i + size_t(t) * 3) % cases.size();
                const corvane_frames::RenderedFrame &r = results[size_t(t)][i];
                EXPECT_EQ(r.pre_render, PF_Err_NONE) << cases[c].name << " thread " << t;
                EXPECT_EQ(r.smart_render, PF_Err_NONE) << cases[c].name << " thread " << t;
                EXPECT_TRUE(r.pixels == reference[c]) << cases[c].name << " thread " << t;
            }
        }

        const std::vector<int> classes = registeredLayerClasses();
        // The process-wide context's, the main thread's and each render thread's.
        EXPECT_EQ(classes.size(), size_t(2 + kThreads));
        if (!classes.empty()) highestClass = classes.back();

        RenderCall setdown(host);
        EXPECT_EQ(host.GlobalSetdown(setdown), PF_Err_NONE);
        EXPECT_EQ(registeredLayerClasses(), std::vector<int>{});
    }
}

BOOL WINAPI RefuseToShareLists(HGLRC, HGLRC) { return FALSE; }

// A render context whose start fails at its last platform step (the driver
// refuses to join it to the process-wide objects, after its class, window,
// device context and context were made): the frame fails with 4, the host's
// context is current again, no window or class of the start is left, and the
// thread's next frame starts its context and renders.
TEST(PluginLifecycle, FailedRenderContextStartLeavesNothingAndTheNextFrameRenders) {
    TestHost host(PluginPath());
    ASSERT_EQ(host.Announce(), PF_Err_NONE);
    RenderCall setup(host);
    ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);
    ASSERT_EQ(host.ParamsSetup(setup), PF_Err_NONE);
    const corvane_frames::FrameCase frame = corvane_frames::AllFrameCases().front();
    const corvane_frames::RenderedFrame reference = corvane_frames::RenderFrame(host, frame);
    ASSERT_EQ(reference.smart_render, PF_Err_NONE);
    const std::vector<int> classesBefore = registeredLayerClasses();
    const std::string pluginFile = PluginPath().substr(PluginPath().find_last_of("/\\") + 1);

    std::thread([&] {
        TestWindow hostWindow("win_plugin_test_host", 0);
        const HGLRC hostContext = wglCreateContext(hostWindow.dc);
        ASSERT_TRUE(wglMakeCurrent(hostWindow.dc, hostContext));
        {
            ImportPatch refuse(GetModuleHandleA(pluginFile.c_str()), "opengl32.dll", "wglShareLists",
                               reinterpret_cast<void *>(RefuseToShareLists));
            ASSERT_TRUE(refuse.applied());
            for (int attempt = 0; attempt < 3; ++attempt) {
                SCOPED_TRACE("attempt " + std::to_string(attempt));
                EXPECT_EQ(corvane_frames::RenderFrame(host, frame).smart_render, PF_Err_OUT_OF_MEMORY);
                EXPECT_EQ(wglGetCurrentContext(), hostContext);
                EXPECT_EQ(wglGetCurrentDC(), hostWindow.dc);
                EXPECT_EQ(layerWindowsOfThisThread(), 0);
                EXPECT_EQ(registeredLayerClasses(), classesBefore);
            }
        }
        const corvane_frames::RenderedFrame next = corvane_frames::RenderFrame(host, frame);
        EXPECT_EQ(next.smart_render, PF_Err_NONE);
        EXPECT_TRUE(next.pixels == reference.pixels);
        EXPECT_EQ(wglGetCurrentContext(), hostContext);
        EXPECT_EQ(layerWindowsOfThisThread(), 1);
        EXPECT_EQ(registeredLayerClasses().size(), classesBefore.size() + 1);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(hostContext);
    }).join();

    RenderCall setdown(host);
    EXPECT_EQ(host.GlobalSetdown(setdown), PF_Err_NONE);
}

} // namespace

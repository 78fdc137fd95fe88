// Corvane.aex under Wine: its property list resource, and set-up, renders on
// several host threads at once at every depth, set-down and a second start.
#include "FrameSet.h"
#include "PiPL_Checks.h"
#include "PiPL_Decode.h"
#include "PluginPath.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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

// The numbers of the plug-in's window classes registered now (they belong
// to the executable's instance).
std::vector<int> RegisteredWindowClasses() {
    std::vector<int> numbers;
    for (int n = 0; n < 256; ++n) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        const std::string name = "AESDK_OpenGL_Win_Class" + std::to_string(n);
        if (GetClassInfoExA(GetModuleHandleA(nullptr), name.c_str(), &windowClass)) numbers.push_back(n);
    }
    return numbers;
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
        EXPECT_EQ(RegisteredWindowClasses(), std::vector<int>{highestClass + 1});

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

        const std::vector<int> classes = RegisteredWindowClasses();
        // The process-wide context's, the main thread's and each render thread's.
        EXPECT_EQ(classes.size(), size_t(2 + kThreads));
        if (!classes.empty()) highestClass = classes.back();

        RenderCall setdown(host);
        EXPECT_EQ(host.GlobalSetdown(setdown), PF_Err_NONE);
        EXPECT_EQ(RegisteredWindowClasses(), std::vector<int>{});
    }
}

} // namespace

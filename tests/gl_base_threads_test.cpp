// Render contexts started on several threads while other threads render,
// as a host with threaded rendering does. Meant to run under ThreadSanitizer.
#include "AESDK_OpenGL.h"
#include "gl_base_support.h"

#include <glbinding/gl33core/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace gl33core;
using namespace AESDK_OpenGL;

namespace {

constexpr int kRenderThreads = 3;
constexpr int kStartThreads = 3;
constexpr int kStartsPerThread = 6;
constexpr int kFrames = 40;

// One render thread: its own render data, frames of clear, swizzle, read-back.
int RenderFrames(const std::atomic<bool> &go)
{
    while (!go.load())
        std::this_thread::yield();
    SaveRestoreOGLContext guard;
    auto data = gl_base_test::StartRenderData();
    int wrong = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        data->SetPluginContext();
        AESDK_OpenGL_InitResources(*data, 8, static_cast<uint16_t>(4 + frame % 2));
        const int height = data->frameHeight;
        AESDK_OpenGL_MakeReadyToRender(*data, data->outputTexture);
        glViewport(0, 0, 8, height);
        glClearColor(0.1f, 0.2f, 0.3f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        gl_base_test::DrawSwizzle(*data, 8, height, data->outputTexture, data->keyMaskTexture, 1.0f);
        const auto pixel = gl_base_test::ReadPixel(7, height - 1);
        if (std::abs(pixel.r - 0.5f) > 1e-5f || std::abs(pixel.g - 0.2f) > 1e-5f ||
            std::abs(pixel.b - 0.4f) > 1e-5f || std::abs(pixel.a - 0.6f) > 1e-5f)
            ++wrong;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return wrong;
}

// A thread that only starts render contexts and lets them go.
void StartContexts(const std::atomic<bool> &go)
{
    while (!go.load())
        std::this_thread::yield();
    for (int i = 0; i < kStartsPerThread; ++i) {
        SaveRestoreOGLContext guard;
        auto data = gl_base_test::StartRenderData();
        AESDK_OpenGL_InitResources(*data, 4, 4);
    }
}

} // namespace

TEST(ThreadedRendering, ContextsStartWhileOthersRender)
{
    std::atomic<bool> go{false};
    std::vector<int> wrong(kRenderThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRenderThreads; ++i)
        threads.emplace_back([&, i] { wrong[i] = RenderFrames(go); });
    for (int i = 0; i < kStartThreads; ++i)
        threads.emplace_back([&] { StartContexts(go); });
    go = true;
    for (auto &thread : threads)
        thread.join();
    for (int i = 0; i < kRenderThreads; ++i)
        EXPECT_EQ(wrong[i], 0) << "render thread " << i;
}

// Contexts started on many threads at once: every start-up report comes out
// whole, whatever the order of the threads.
TEST(ThreadedRendering, ReportsOfContextsStartedTogetherStayWhole)
{
    constexpr int kThreads = 16;
    std::atomic<bool> go{false};
    ::testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            SaveRestoreOGLContext guard;
            gl_base_test::StartRenderData();
        });
    go = true;
    for (auto &thread : threads)
        thread.join();
    const std::string output = ::testing::internal::GetCapturedStdout();
    const std::string reports = "(" + std::string(gl_base_test::kStartupReport) + "){" + std::to_string(kThreads) + "}";
    EXPECT_TRUE(std::regex_match(output, std::regex(reports))) << output;
}

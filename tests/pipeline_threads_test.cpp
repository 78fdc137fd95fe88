// Frames on many host threads at once, and the host's own OpenGL context
// around a frame.
#include "pipeline_support.h"

#include "support/egl_display.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace pipeline_test;

namespace {

struct Job {
    A_long width, height;
    Depth depth;
    unsigned seed;
};

std::vector<Job> Jobs() {
    std::vector<Job> jobs;
    const Depth depths[] = {Depth::Bits8, Depth::Bits16, Depth::Float32};
    for (unsigned i = 0; i < 6; ++i)
        jobs.push_back({i % 2 ? 64 : 48, i % 2 ? 48 : 40, depths[i % 3], 100 + i});
    return jobs;
}

// A context of the host's own on the calling thread, as a host that draws
// with OpenGL itself would have current when it asks for a frame.
class HostContext {
public:
    HostContext() {
        display_ = SurfacelessDisplay();
        eglInitialize(display_, nullptr, nullptr);
        eglBindAPI(EGL_OPENGL_API);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION_KHR, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK_KHR,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT_KHR, EGL_NONE};
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }
    ~HostContext() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    EGLContext context() const { return context_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

} // namespace

// Eight host threads render many frames of all three depths at once; every
// output equals the one the same frame gives on a single thread.
TEST_F(PipelineTest, ManyThreadsGiveTheSingleThreadedResults) {
    host.SetIterateThreads(2);
    const std::vector<Job> jobs = Jobs();
    std::vector<std::vector<uint8_t>> expected;
    for (const Job &j : jobs) {
        auto call = Frame(j.width, j.height, j.depth, j.seed);
        ASSERT_EQ(host.SmartRender(*call), PF_Err_NONE);
        expected.push_back(call->output()->bytes());
    }

    constexpr int kThreads = 8, kRounds = 3;
    std::atomic<int> failures{0}, frames{0};
    std::mutex reportMutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t k = 0; k < jobs.size(); ++k) {
                    const Job &j = jobs[(k + size_t(t)) % jobs.size()];
                    auto call = Frame(j.width, j.height, j.depth, j.seed);
                    const PF_Err pre = host.PreRender(*call);
                    const PF_Err render = pre == PF_Err_NONE ? host.SmartRender(*call) : PF_Err_NONE;
                    const bool same = call->output()->bytes() == expected[(k + size_t(t)) % jobs.size()];
                    if (pre != PF_Err_NONE || render != PF_Err_NONE || !same) {
                        ++failures;
                        std::lock_guard<std::mutex> lock(reportMutex);
                        ADD_FAILURE() << "thread " << t << " job " << (k + size_t(t)) % jobs.size()
                                      << ": pre-render " << pre << ", render " << render
                                      << (same ? "" : ", output differs");
                    }
                    ++frames;
                }
        });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(frames.load(), kThreads * kRounds * int(jobs.size()));
    EXPECT_EQ(host.LiveHandles(), 0);
    EXPECT_EQ(host.SuiteBalance(kPFWorldSuite), 0);
}

// The host's own context is current again after a good frame and after one
// whose read-back failed, and the thread's next frame works.
TEST_F(PipelineTest, HostContextIsCurrentAgainAfterEachFrame) {
    HostContext mine;
    ASSERT_NE(mine.context(), EGL_NO_CONTEXT);
    ASSERT_EQ(eglGetCurrentContext(), mine.context());

    auto good = Frame(32, 24, Depth::Bits8);
    ASSERT_EQ(host.SmartRender(*good), PF_Err_NONE);
    EXPECT_EQ(eglGetCurrentContext(), mine.context());

    auto failed = Frame(32, 24, Depth::Bits16);
    FailNext(HostCall::NewHandle, 1, 1);
    EXPECT_EQ(host.SmartRender(*failed), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(eglGetCurrentContext(), mine.context());

    auto next = Frame(32, 24, Depth::Float32, 4);
    ASSERT_EQ(host.SmartRender(*next), PF_Err_NONE);
    EXPECT_EQ(eglGetCurrentContext(), mine.context());
    EXPECT_TRUE(SamePixels(*next->output(), *next->input(), 32, 24));
}

// Set-up and tear-down leave the host's context current too.
TEST_F(PipelineTest, HostContextIsCurrentAgainAfterSetupAndSetdown) {
    HostContext mine;
    auto frame = Frame(16, 8, Depth::Bits8);
    ASSERT_EQ(host.SmartRender(*frame), PF_Err_NONE);
    RenderCall down(host);
    EXPECT_EQ(host.GlobalSetdown(down), PF_Err_NONE);
    EXPECT_EQ(eglGetCurrentContext(), mine.context());
    RenderCall up(host);
    EXPECT_EQ(host.GlobalSetup(up), PF_Err_NONE);
    EXPECT_EQ(eglGetCurrentContext(), mine.context());
}

// Render contexts past any fixed number: threads that come and go during a
// long session, and many that start at once. Every host thread that has
// rendered keeps its render context until set-down.
#include "pipeline_support.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pipeline_test;

namespace {

// A live render context holds about 20 MB of compiled programs; under
// ThreadSanitizer, which shadows every allocation, about 120 MB, so 200 of
// them would not fit the machine. 80 still go well past the 64 contexts the
// binding library's handles once allowed.
#if defined(__SANITIZE_THREAD__)
constexpr int kThreadsOneAfterAnother = 80;
#else
constexpr int kThreadsOneAfterAnother = 200;
#endif

// Frames with a blue square to key on, for the tests that run many threads.
class ManyThreadsTest : public PipelineTest {
protected:
    static constexpr PF_Pixel kBlue = {255, 0, 0, 255};

    void SetUp() override {
        PipelineTest::SetUp();
        instance->SetColor(PARAM_KEY_COLOR, kBlue);
    }

    std::unique_ptr<RenderCall> KeyedFrame() {
        auto call = Frame(32, 24, Depth::Bits8, 9);
        for (A_long y = 6; y < 16; ++y)
            for (A_long x = 10; x < 20; ++x) call->input()->At8(x, y) = kBlue;
        return call;
    }

    // The frame rendered on the test's own thread, checked to show an overlay.
    std::vector<uint8_t> SingleThreadFrame() {
        auto call = KeyedFrame();
        EXPECT_EQ(host.SmartRender(*call), PF_Err_NONE);
        EXPECT_FALSE(SamePixels(*call->output(), *call->input(), 32, 24)); // a box was drawn
        return call->output()->bytes();
    }

    // Renders the keyed frame on the calling thread; reports a failure or a
    // frame other than expected.
    void RenderAndCompare(int thread, const std::vector<uint8_t> &expected) {
        auto call = KeyedFrame();
        const PF_Err render = host.SmartRender(*call);
        const bool same = call->output()->bytes() == expected;
        if (render != PF_Err_NONE || !same) {
            ++failures;
            std::lock_guard<std::mutex> lock(reportMutex);
            ADD_FAILURE() << "thread " << thread << ": render " << render << (same ? "" : ", output differs");
        }
    }

    std::atomic<int> failures{0};
    std::mutex reportMutex;
};

} // namespace

// A long session's threads add up; none of them is refused.
TEST_F(ManyThreadsTest, ThreadsOneAfterAnotherAllRenderTheFrame) {
    const std::vector<uint8_t> expected = SingleThreadFrame();
    for (int t = 0; t < kThreadsOneAfterAnother; ++t)
        std::thread([&, t] { RenderAndCompare(t, expected); }).join();
    EXPECT_EQ(failures.load(), 0);
}

// A hundred threads start their contexts and render at the same time: each
// renders only once all of them are running.
TEST_F(ManyThreadsTest, HundredThreadsAtOnceAllRenderTheFrame) {
    const std::vector<uint8_t> expected = SingleThreadFrame();
    constexpr int kThreads = 100;
    std::mutex gateMutex;
    std::condition_variable gate;
    int started = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            {
                std::unique_lock<std::mutex> lock(gateMutex);
                if (++started == kThreads) gate.notify_all();
                gate.wait(lock, [&] { return started == kThreads; });
            }
            RenderAndCompare(t, expected);
        });
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(host.LiveHandles(), 0);
}

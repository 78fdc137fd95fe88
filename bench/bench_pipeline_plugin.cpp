// Frames per second of the loaded plug-in, driven by the test host on several
// render threads at once, each with its own render data. Each thread count
// runs in a child process of its own, so that the plug-in's copy of the
// OpenGL layer never shares the process with the bench's own copy.
#include "bench_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

namespace bench {

using corvane_test::Depth;
using corvane_test::RenderCall;
using corvane_test::World;
using Clock = std::chrono::steady_clock;

namespace {

// Renders one frame in the host's order: PreRender first, then SmartRender only if PreRender
// returned PF_Err_NONE, so the first error met is the one returned.
PF_Err RenderOne(corvane_test::TestHost &host, corvane_test::Instance &inst, const std::shared_ptr<World> &in,
                 const std::shared_ptr<World> &out, A_long frame) {
    RenderCall call(host, &inst);
    // Each call passes its own frame number, so successive renders on a thread ask for different
    // times.
    call.SetTime(frame, 1, 24);
    call.SetInput(in);
    call.SetOutput(out);
    PF_Err err = host.PreRender(call);
    if (err == PF_Err_NONE) err = host.SmartRender(call);
    return err;
}

} // namespace

// Runs in the child process and reports on stdout one RESULT line, which RunPluginThreads parses;
// a set-up or params failure prints a FAILED line and returns 1, so the parent finds no RESULT.
// seconds10 is in tenths: 40 gives a 4.0 s budget.
int PluginThreadsChild(const std::string &pluginPath, int threads, int seconds10) {
    // Only std::cout loses its buffer; the result lines below go through printf, so they still
    // reach the parent's pipe.
    std::cout.rdbuf(nullptr); // the layer prints the OpenGL version at each start
    const double budget = seconds10 / 10.0;
    corvane_test::TestHost host(pluginPath);
    {
        RenderCall call(host);
        // Announce must succeed before GlobalSetup runs, and the short-circuit skips GlobalSetup
        // when it does not.
        if (host.Announce() != PF_Err_NONE || host.GlobalSetup(call) != PF_Err_NONE) {
            std::printf("FAILED set-up\n");
            return 1;
        }
    }
    RenderCall setup(host);
    if (host.ParamsSetup(setup) != PF_Err_NONE) {
        std::printf("FAILED params\n");
        return 1;
    }
    // One instance, one key colour and one input scene are shared by every thread; only the output
    // world is per thread.
    corvane_test::Instance inst(host);
    inst.SetColor(PARAM_KEY_COLOR, kKeyGreen);
    const auto scene = MakeScene(kWidth, kHeight, Depth::Bits8);

    std::mutex mutex;
    std::condition_variable cv;
    // Start barrier: warmed counts threads whose first frame is done, and start is set once by the
    // last of them.
    int warmed = 0;
    Clock::time_point start;
    std::atomic<long> frames{0}, errors{0};
    // Each thread writes only its own index, and the main thread reads these only after every
    // join, so they need no lock.
    std::vector<double> warmup(size_t(threads), 0.0), finish(size_t(threads), 0.0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            const auto out = std::make_shared<World>(kWidth, kHeight, Depth::Bits8);
            const Clock::time_point w0 = Clock::now();
            // The warm-up frame (frame 0) counts toward errors but not toward frames, and is timed
            // on its own.
            if (RenderOne(host, inst, scene, out, 0) != PF_Err_NONE) ++errors;
            warmup[size_t(t)] = Seconds(w0);
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With threads = 4 the fourth thread to arrive raises warmed to 4, sets start
                // under the mutex and wakes the other three.
                if (++warmed == threads) {
                    start = Clock::now();
                    cv.notify_all();
                } else {
                    // The predicate covers spurious wake-ups; start is read only after this
                    // returns, once the last thread has written it.
                    cv.wait(lock, [&] { return warmed == threads; });
                }
            }
            A_long frame = 1;
            // do-while, so each thread renders at least one measured frame even if the budget has
            // already run out.
            do {
                if (RenderOne(host, inst, scene, out, frame++) != PF_Err_NONE) ++errors;
                ++frames;
            } while (Seconds(start) < budget);
            finish[size_t(t)] = Seconds(start);
        });
    // All threads are joined before GlobalSetdown, so no render is still running when the host
    // tears down.
    for (std::thread &th : pool) th.join();
    {
        RenderCall call(host);
        host.GlobalSetdown(call);
    }
    // wall is the latest thread's finish and warm the slowest first frame.
    double wall = 0, warm = 0;
    for (int t = 0; t < threads; ++t) {
        wall = std::max(wall, finish[size_t(t)]);
        warm = std::max(warm, warmup[size_t(t)]);
    }
    // The field order must match the sscanf pattern in RunPluginThreads.
    std::printf("RESULT %d %ld %.6f %.6f %ld\n", threads, frames.load(), wall, warm, errors.load());
    return 0;
}

// Starts this program again once per thread count, reads the child's RESULT line through a pipe
// and builds one table row per count; quick runs use 1 and 2 threads for 1.0 s each, otherwise 1,
// 2, 4 and 8 threads for 4.0 s each.
std::string RunPluginThreads(const Options &options) {
    const std::vector<int> counts = options.quick ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 4, 8};
    const int seconds10 = options.quick ? 10 : 40; // tenths of a second of measured frames
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "The plug-in through the test host (PRE_RENDER + SMART_RENDER), %dx%d, 8-bit, defaults\n"
                  "(Key Color #00ff00), N render threads at once; first frame per thread not counted\n",
                  kWidth, kHeight);
    text += line;
    std::snprintf(line, sizeof line, "%7s %7s %8s %9s %8s %13s %6s\n", "threads", "frames", "seconds", "frames/s",
                  "ms/frame", "first frame s", "errors");
    text += line;
    for (int n : counts) {
        const std::string command = "'" + options.self + "' --child-threads " + std::to_string(n) + " " +
                                    std::to_string(seconds10) + " --plugin '" + options.pluginPath + "'";
        // Only the child's stdout is read, so its stderr goes straight through to the terminal.
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe) {
            text += "could not start the child process\n";
            continue;
        }
        char buffer[512];
        bool got = false;
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            int threads = 0;
            long frames = 0, errors = 0;
            double wall = 0, warm = 0;
            if (std::sscanf(buffer, "RESULT %d %ld %lf %lf %ld", &threads, &frames, &wall, &warm, &errors) == 5) {
                // ms/frame is time per frame on one thread: 2 threads making 400 frames in 4.0 s
                // give 100 frames/s and 4000*2/400 = 20 ms.
                std::snprintf(line, sizeof line, "%7d %7ld %8.2f %9.2f %8.1f %13.2f %6ld\n", threads, frames, wall,
                              frames / wall, wall * 1e3 * threads / double(frames), warm, errors);
                text += line;
                std::fputs(line, stderr);
                got = true;
            }
        }
        // pclose gives the child's wait status, which is shown only when no RESULT line came back.
        const int status = pclose(pipe);
        if (!got) {
            std::snprintf(line, sizeof line, "%7d   no result (child status %d)\n", n, status);
            text += line;
        }
    }
    return text;
}

} // namespace bench

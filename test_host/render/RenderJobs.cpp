#include "RenderJobs.h"

#include "Convert.h"
#include "ImageRead.h"
#include "Jobs.h"
#include "Lower.h"
#include "MemoryBudget.h"
#include "MemoryNeeds.h"
#include "OutputFile.h"
#include "OutputFolder.h"
#include "ParamNames.h"
#include "ParamValues.h"
#include "PictureLimits.h"
#include "PngWrite.h"
#include "Printable.h"
#include "SampleScene.h"
#include "Session.h"
#include "UsageError.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace corvane_render {

using corvane_test::Instance;
using corvane_test::TestHost;
using corvane_test::World;

namespace {

// The user's settings, plus the sample scene's key colour unless one was given.
std::vector<ParamSetting> Settings(const Options &options, const Session &session) {
    std::vector<std::string> texts;
    const bool key_given = std::any_of(options.params.begin(), options.params.end(), [](const std::string &t) {
        return Lower(SettingName(t)) == "key_color";
    });
    if (options.inputs.empty() && !key_given) texts.push_back(std::string("key_color=") + kSampleKeyColor);
    texts.insert(texts.end(), options.params.begin(), options.params.end());
    std::vector<ParamSetting> settings;
    for (const std::string &text : texts) {
        ParamSetting s;
        const std::string problem = ParseSetting(text, session.params(), s);
        if (!problem.empty()) throw UsageError(problem);
        settings.push_back(s);
    }
    return settings;
}

const char *DepthText(corvane_test::Depth d) {
    return d == corvane_test::Depth::Bits8 ? "8-bit" : d == corvane_test::Depth::Bits16 ? "16-bit" : "float";
}

std::string KeyColorText(const Instance &instance) {
    const PF_Pixel &c = instance.Value(ParamIndexByName("key_color")).u.cd.value;
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The pixels, not the row padding.
bool SamePixels(const World &a, const World &b) {
    const size_t row = size_t(a.width()) * corvane_test::PixelSize(a.depth());
    for (A_long y = 0; y < a.height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), row) != 0) return false;
    return true;
}

std::string Named(const Job &job) { return job.input.empty() ? std::string("sample scene") : "'" + job.input + "'"; }

// A frame's size from its header, and what rendering it will need.
struct Frame {
    int width = 0, height = 0;
    bool readable = false;
    uint64_t need = 0;
};

// "6000x6000 8-bit"
std::string SizeText(const Frame &f, corvane_test::Depth depth) {
    return std::to_string(f.width) + "x" + std::to_string(f.height) + " " + DepthText(depth);
}

// The failures of the jobs, by job index.
class Failures {
public:
    void Note(size_t job, const std::string &message) {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_[job] = message;
    }
    std::vector<std::string> InOrder() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const auto &entry : messages_) out.push_back(entry.second);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::map<size_t, std::string> messages_;
};

} // namespace

Outcome RenderJobs(const Options &options, const std::string &plugin_path, std::ostream &out) {
    const Plan plan = PlanJobs(options.inputs, options.output);
    CreationMask(); // read while this is the only thread
    // Parameter values are checked against the plug-in's definitions before
    // any input is read; without any, the plug-in waits until a frame needs it.
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Session> session;
    std::vector<ParamSetting> settings;
    auto set_up = [&] {
        host = std::make_unique<TestHost>(plugin_path);
        session = std::make_unique<Session>(*host);
        settings = Settings(options, *session);
    };
    if (!options.params.empty()) set_up();

    // Every header against the plug-in's own limits first, which takes no
    // context; inputs that fail before their pixels are never sent, and when
    // none is left the plug-in is not even loaded.
    Failures failures;
    std::vector<Frame> frames(plan.jobs.size());
    for (size_t i = 0; i < plan.jobs.size(); ++i) {
        if (plan.jobs[i].input.empty()) {
            frames[i] = {kSampleWidth, kSampleHeight, true};
            continue;
        }
        Image header;
        const std::string problem = ProbeImage(plan.jobs[i].input, PictureLimits(), &header);
        if (problem.empty()) frames[i] = {header.width, header.height, true};
        else failures.Note(i, problem);
    }
    auto readable = [&] { return std::any_of(frames.begin(), frames.end(), [](const Frame &f) { return f.readable; }); };
    if (!readable()) return {plan.jobs.size(), failures.InOrder()};
    // Asking the renderer takes a context of its own; the sample scene needs no answer.
    const PictureLimits limits = options.inputs.empty() ? PictureLimits() : RendererLimits();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].readable) continue;
        if (const std::string problem = SizeProblem(uint64_t(frames[i].width), uint64_t(frames[i].height), limits);
            !problem.empty()) {
            failures.Note(i, "'" + plan.jobs[i].input + "': " + problem);
            frames[i].readable = false;
        }
    }
    if (!readable()) return {plan.jobs.size(), failures.InOrder()};

    if (!session) set_up();
    Instance instance(*host);
    for (const ParamSetting &s : settings) ApplySetting(s, instance);
    const std::string key_color = KeyColorText(instance);

    // What is left once the plug-in and its process-wide context are in.
    const uint64_t budget = BatchBudget();
    std::vector<size_t> order;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].readable) continue;
        frames[i].need = FrameNeed(uint64_t(frames[i].width), uint64_t(frames[i].height), options.depth);
        if (frames[i].need + kRenderThreadBytes > budget) {
            failures.Note(i, Named(plan.jobs[i]) + ": a " + SizeText(frames[i], options.depth) + " frame needs about " +
                                 Gigabytes(frames[i].need + kRenderThreadBytes) + ", more than the " +
                                 Gigabytes(budget) + " of memory free for frames here");
            continue;
        }
        order.push_back(i);
    }
    // Largest first: a thread then never needs more than it already holds, so
    // the threads that fit at the start fit to the end, and none waits for memory.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].need > frames[b].need; });
    std::vector<uint64_t> needs;
    for (size_t i : order) needs.push_back(frames[i].need);
    const size_t thread_count = RenderThreadCount(needs, budget, size_t(options.threads));
    if (thread_count == 1) std::sort(order.begin(), order.end()); // one at a time, in the inputs' order
    OutputFolder folder(order.empty() ? std::string() : plan.folder);

    std::atomic<size_t> next{0};
    std::mutex out_mutex;
    // Mesa's llvmpipe walks every context's binning state, unlocked, each time
    // a texture is bound or mapped (llvmpipe_flush_resource). Render threads
    // that start their contexts and build their programs at the same moment
    // crash in that walk: about 1 run in 70 of 200 frames on 100 threads. So a
    // thread's first frame, which does both, runs while no other first frame does.
    std::mutex first_frames;
    auto work = [&] {
        bool started = false;
        for (size_t k = next++; k < order.size(); k = next++) {
            const size_t i = order[k];
            const Job &job = plan.jobs[i];
            const std::string frame = Named(job) + " (" + SizeText(frames[i], options.depth) + ")";
            try {
                std::shared_ptr<World> input =
                    ToWorld(job.input.empty() ? SampleScene() : ReadImage(job.input, limits), options.depth);
                std::shared_ptr<World> result;
                try {
                    std::unique_lock<std::mutex> first(first_frames, std::defer_lock);
                    if (!started) first.lock();
                    result = session->Render(instance, input, A_long(i));
                    started = true;
                } catch (const std::runtime_error &e) {
                    throw std::runtime_error(frame + ": " + e.what());
                }
                const bool unchanged = SamePixels(*input, *result);
                const Image written = FromWorld(*result);
                // The worlds are not needed for writing; their memory goes back first.
                input.reset();
                result.reset();
                WritePng(job.output, written, plan.inputs);
                std::lock_guard<std::mutex> lock(out_mutex);
                out << "wrote " << Printable(job.output) << " (" << written.width << "x" << written.height << ", "
                    << DepthText(options.depth) << " render, " << written.bits << "-bit PNG)"
                    << (unchanged ? ": unchanged with key_color=" + key_color : std::string()) << std::endl;
            } catch (const std::bad_alloc &) {
                failures.Note(i, frame + ": out of memory");
            } catch (const std::exception &e) {
                failures.Note(i, e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < thread_count; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error &) {
            break; // fewer threads still finish every job
        }
    }
    work();
    for (std::thread &t : threads) t.join();
    session->Finish();
    return {plan.jobs.size(), failures.InOrder()};
}

} // namespace corvane_render

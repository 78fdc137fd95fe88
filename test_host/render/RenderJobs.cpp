#include "RenderJobs.h"

#include "Convert.h"
#include "ImageRead.h"
#include "Jobs.h"
#include "ParamValues.h"
#include "PngWrite.h"
#include "SampleScene.h"
#include "Session.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace corvane_render {

using corvane_test::Instance;
using corvane_test::TestHost;

namespace {

// The user's settings, plus the sample scene's key colour unless one was given.
std::vector<ParamSetting> Settings(const Options &options, const Session &session) {
    std::vector<std::string> texts;
    const bool key_given = std::any_of(options.params.begin(), options.params.end(), [](const std::string &t) {
        std::string name = SettingName(t);
        for (char &c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return name == "key_color";
    });
    if (options.inputs.empty() && !key_given) texts.push_back(std::string("key_color=") + kSampleKeyColor);
    texts.insert(texts.end(), options.params.begin(), options.params.end());
    std::vector<ParamSetting> settings;
    for (const std::string &text : texts) {
        ParamSetting s;
        const std::string problem = ParseSetting(text, session.params(), s);
        if (!problem.empty()) throw std::runtime_error(problem);
        settings.push_back(s);
    }
    return settings;
}

const char *DepthText(corvane_test::Depth d) {
    return d == corvane_test::Depth::Bits8 ? "8-bit" : d == corvane_test::Depth::Bits16 ? "16-bit" : "float";
}

// Failures of the jobs; the one of the earliest job is reported.
class FirstFailure {
public:
    void Note(size_t job, const std::string &message) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (job < job_) job_ = job, message_ = message;
        failed_ = true;
    }
    bool failed() const { return failed_.load(); }
    std::string message() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return message_;
    }

private:
    mutable std::mutex mutex_;
    size_t job_ = SIZE_MAX;
    std::string message_;
    std::atomic<bool> failed_{false};
};

} // namespace

void RenderJobs(const Options &options, const std::string &plugin_path, std::ostream &out) {
    for (const std::string &input : options.inputs) {
        const std::string problem = ProbeImage(input);
        if (!problem.empty()) throw std::runtime_error(problem);
    }
    const std::vector<Job> jobs = PlanJobs(options.inputs, options.output);

    TestHost host(plugin_path);
    Session session(host);
    const std::vector<ParamSetting> settings = Settings(options, session);
    Instance instance(host);
    for (const ParamSetting &s : settings) ApplySetting(s, instance);

    std::atomic<size_t> next{0};
    FirstFailure failure;
    std::mutex out_mutex;
    auto work = [&] {
        for (size_t i = next++; i < jobs.size() && !failure.failed(); i = next++) {
            const Job &job = jobs[i];
            try {
                const Image picture = job.input.empty() ? SampleScene() : ReadImage(job.input);
                std::shared_ptr<corvane_test::World> result;
                try {
                    result = session.Render(instance, ToWorld(picture, options.depth), A_long(i));
                } catch (const std::exception &e) {
                    throw std::runtime_error((job.input.empty() ? std::string("sample scene")
                                                                : "'" + job.input + "'") +
                                             ": " + e.what());
                }
                const Image written = FromWorld(*result);
                WritePng(job.output, written);
                std::lock_guard<std::mutex> lock(out_mutex);
                out << "wrote " << job.output << " (" << written.width << "x" << written.height << ", "
                    << DepthText(options.depth) << " render, " << written.bits << "-bit PNG)\n";
            } catch (const std::bad_alloc &) {
                failure.Note(i, (job.input.empty() ? std::string("sample scene") : "'" + job.input + "'") +
                                    ": not enough memory for the picture");
            } catch (const std::length_error &) {
                failure.Note(i, "'" + job.input + "': the picture is too large");
            } catch (const std::exception &e) {
                failure.Note(i, e.what());
            }
        }
    };
    const size_t thread_count = std::min(size_t(options.threads), jobs.size());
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

    if (failure.failed()) throw std::runtime_error(failure.message());
    session.Finish();
}

} // namespace corvane_render

// bench_pipeline: times of the frame pipeline's stages, the mask pass and the
// transfers against a trivial pass, the overlay pass under connection
// workloads, the plug-in's frames per second on several render threads and the
// memory one render context holds. Prints a short text report and writes it to
// a file.
//
//   bench_pipeline [--quick] [--only stages|mask|connections|overlay|threads|memory|frames|variants]
//                  [--plugin <Corvane.so>] [--before <an earlier Corvane.so>] [--report <file>]
#include "bench_pipeline.h"

#include "Corvane_Shaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <thread>

#include <unistd.h>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bench_pipeline [--quick] "
                         "[--only stages|mask|connections|overlay|threads|memory|frames|variants] "
                         "[--plugin <path>] [--before <path>] [--report <file>]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    bench::Options options;
    options.pluginPath = CORVANE_PLUGIN_PATH;
    {
        // A shell runs the child, so this program is named by its own path.
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        options.self = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
        // The report goes beside the program unless asked elsewhere.
        const size_t slash = options.self.rfind('/');
        options.reportPath = (slash == std::string::npos ? std::string(".") : options.self.substr(0, slash)) +
                             "/bench_pipeline_report.txt";
    }
    std::string only;
    int childThreads = 0, childTenths = 0, childContexts = 0, childSettings = 0;
    std::string childScene;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--quick") {
            options.quick = true;
        } else if (a == "--plugin" && hasValue) {
            options.pluginPath = argv[++i];
        } else if (a == "--before" && hasValue) {
            options.beforePath = argv[++i];
        } else if (a == "--report" && hasValue) {
            options.reportPath = argv[++i];
        } else if (a == "--only" && hasValue) {
            only = argv[++i];
            if (only != "stages" && only != "mask" && only != "connections" && only != "overlay" &&
                only != "threads" && only != "memory" && only != "frames" && only != "variants")
                return Usage();
        } else if (a == "--child-threads" && i + 2 < argc) {
            childThreads = std::atoi(argv[++i]);
            childTenths = std::atoi(argv[++i]);
        } else if (a == "--child-memory" && hasValue) {
            childContexts = std::atoi(argv[++i]);
        } else if (a == "--child-frames" && i + 2 < argc) {
            childScene = argv[++i];
            childTenths = std::atoi(argv[++i]);
        } else if (a == "--child-variants" && hasValue) {
            childSettings = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    try {
        if (childThreads > 0) return bench::PluginThreadsChild(options.pluginPath, childThreads, childTenths);
        if (childContexts > 0) return bench::ContextMemoryChild(options.pluginPath, childContexts);
        if (!childScene.empty()) return bench::FramesChild(options.pluginPath, childScene, childTenths);
        if (childSettings > 0) return bench::VariantMemoryChild(options.pluginPath, childSettings);

        std::string report;
        char line[512];
        const std::time_t now = std::time(nullptr);
        std::strftime(line, sizeof line, "bench_pipeline %Y-%m-%d %H:%M UTC", std::gmtime(&now));
        report += line;
        report += options.quick ? " (--quick)\n" : "\n";
        const char *lp = std::getenv("LP_NUM_THREADS");
        std::snprintf(line, sizeof line, "%u hardware threads, LP_NUM_THREADS=%s; overlay program %u bytes\n\n",
                      std::thread::hardware_concurrency(), lp ? lp : "(unset)", fragment_shader_data_len);
        report += line;

        const std::string pluginPath = options.pluginPath;
        if (only.empty() || (only != "threads" && only != "memory" && only != "frames" && only != "variants")) {
            // The host's services (suites, worlds, the parameter defaults) for
            // the bench's own copy of the pipeline; the plug-in is loaded but
            // never started here.
            corvane_test::TestHost host(pluginPath);
            if (only.empty() || only == "stages") report += bench::RunStages(options, host) + "\n";
            if (only.empty() || only == "mask") report += bench::RunMask(options, host) + "\n";
            if (only.empty() || only == "connections") report += bench::RunConnections(options, host) + "\n";
            if (only.empty() || only == "overlay") report += bench::RunOverlayVariants(options, host) + "\n";
        }
        if (only.empty() || only == "threads") report += bench::RunPluginThreads(options) + "\n";
        if (only.empty() || only == "memory") report += bench::RunContextMemory(options) + "\n";
        if (only.empty() || only == "frames") report += bench::RunFrames(options) + "\n";
        if (only.empty() || only == "variants") report += bench::RunVariantMemory(options) + "\n";

        std::fputs(report.c_str(), stdout);
        std::ofstream file(options.reportPath);
        file << report;
        if (!file) {
            std::fprintf(stderr, "could not write %s\n", options.reportPath.c_str());
            return 1;
        }
        std::fprintf(stderr, "report written to %s\n", options.reportPath.c_str());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_pipeline: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "bench_pipeline: failed\n");
        return 1;
    }
    return 0;
}

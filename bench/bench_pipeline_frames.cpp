// Whole frames through the loaded plug-in at 1920x1080: the default frame
// and frames of 512 boxes on each topology, set beside an earlier build of
// the plug-in when one is given (--before), the two run in turns; and the
// memory that one render thread gains when the user flips switch after
// switch. Each run is a child process of its own, so that the plug-ins never
// share a process.
#include "bench_pipeline.h"

#include <algorithm>
#include <cstdio>
#include <iostream>


namespace bench {

using corvane_test::Depth;
using corvane_test::RenderCall;
using corvane_test::World;
using Clock = std::chrono::steady_clock;

namespace {

// A test host with the plug-in set up and its parameters described.
struct PluginSession {
    // Announce, GLOBAL_SETUP and PARAMS_SETUP run in that order through one set-up call, and the
    // first that fails throws, so a child never renders with a plug-in that was only partly set
    // up.
    explicit PluginSession(const std::string &pluginPath) : host(pluginPath) {
        RenderCall setup(host);
        if (host.Announce() != PF_Err_NONE || host.GlobalSetup(setup) != PF_Err_NONE ||
            host.ParamsSetup(setup) != PF_Err_NONE)
            throw std::runtime_error("set-up failed");
    }
    // GLOBAL_SETDOWN gets a call of its own, and its result is not checked.
    ~PluginSession() {
        RenderCall setdown(host);
        host.GlobalSetdown(setdown);
    }
    PluginSession(const PluginSession &) = delete;
    PluginSession &operator=(const PluginSession &) = delete;

    // Each render gets a new time at 24 frames a second (0/24, then 1/24, and so on), because
    // `frame` goes up by one per call. SMART_RENDER runs only when PRE_RENDER returned no error,
    // and the first error is returned.
    PF_Err Render(corvane_test::Instance &inst, const std::shared_ptr<World> &in, const std::shared_ptr<World> &out) {
        RenderCall call(host, &inst);
        call.SetTime(frame++, 1, 24);
        call.SetInput(in);
        call.SetOutput(out);
        PF_Err err = host.PreRender(call);
        if (err == PF_Err_NONE) err = host.SmartRender(call);
        return err;
    }

    corvane_test::TestHost host;
    A_long frame = 0;
};

// Takes the vector by value, so sorting leaves the caller's copy alone. Example: {3, 1, 2} gives
// 2, and {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 0.5 * (2 + 3) = 2.5. An empty vector gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// `name` is also the word passed after --child-frames, and it names the report row.
struct BenchScene {
    const char *name;
    int boxes;          // 0: the default scene of ten discs
    A_long connection;  // popup value, 0 for the default
};

// The scenes are run and reported in this order. FramesChild keeps the last scene whose name
// matches, so the names must stay distinct.
constexpr BenchScene kScenes[] = {
    {"default", 0, 0}, {"sequential512", 512, 1}, {"star512", 512, 2}, {"full512", 512, 3}, {"mst512", 512, 4},
};

} // namespace

// Returns 2 without printing when the scene name is unknown, so the parent finds no RESULT line
// and reports "no result".
int FramesChild(const std::string &pluginPath, const std::string &scene, int tenths) {
    // Only std::cout goes quiet. The RESULT line is written with std::printf through C stdio,
    // which does not use cout's buffer, so the parent still reads it.
    std::cout.rdbuf(nullptr); // the layer prints the OpenGL version at each start
    const BenchScene *chosen = nullptr;
    for (const BenchScene &s : kScenes)
        if (scene == s.name) chosen = &s;
    if (!chosen) return 2;
    PluginSession session(pluginPath);
    corvane_test::Instance inst(session.host);
    inst.SetColor(PARAM_KEY_COLOR, kKeyGreen);
    if (chosen->connection > 0) inst.SetPopup(PARAM_CONNECTION_TYPE, chosen->connection);
    // The 512-box scenes use the grid picture, where detection finds exactly `boxes` regions. The
    // default scene uses the ten discs.
    const auto in = chosen->boxes > 0 ? MakeGridScene(kWidth, kHeight, chosen->boxes)
                                    : MakeScene(kWidth, kHeight, Depth::Bits8);
    const auto out = std::make_shared<World>(kWidth, kHeight, Depth::Bits8);
    long errors = 0;
    // The first frame is timed apart and reported on its own, so its one-off cost stays out of the
    // median.
    Clock::time_point t = Clock::now();
    errors += session.Render(inst, in, out) != PF_Err_NONE;
    const double first = Seconds(t);
    std::vector<double> runs;
    const Clock::time_point start = Clock::now();
    do {
        t = Clock::now();
        errors += session.Render(inst, in, out) != PF_Err_NONE;
        runs.push_back(Seconds(t));
    } while (runs.size() < 3 && Seconds(start) < tenths / 10.0);
    // The parent reads all four fields with %lf, so the frame count and the error count come back
    // as doubles.
    std::printf("RESULT %.6f %.6f %zu %ld\n", first, Median(runs), runs.size(), errors);
    return 0;
}

// Quick runs give each child 0.5 s and one round; full runs give 3 s and two rounds. With
// --before, the two builds take turns within each round, so slow drift in the machine falls on
// both.
std::string RunFrames(const Options &options) {
    const int tenths = options.quick ? 5 : 30;
    const int rounds = options.quick ? 1 : 2;
    std::string text;
    char line[512];
    std::snprintf(line, sizeof line,
                  "Frames through the plug-in (PRE_RENDER + SMART_RENDER), %dx%d, 8-bit, defaults (Key Color "
                  "#00ff00), one render thread; seconds, median of the frames after the first\n"
                  "(512 boxes: 512 green squares on a grid, every layer and the lines' defaults on)\n",
                  kWidth, kHeight);
    text += line;
    const bool before = !options.beforePath.empty();
    std::snprintf(line, sizeof line, "%-14s %10s %10s%s\n", "scene", "first", "frame",
                  before ? "   before: first      frame   after/before" : "");
    text += line;
    for (const BenchScene &scene : kScenes) {
        std::vector<double> now, earlier;
        for (int r = 0; r < rounds; ++r)
            for (int which = 0; which < (before ? 2 : 1); ++which) {
                const std::string &plugin = which == 0 ? options.pluginPath : options.beforePath;
                const std::string command = "'" + options.self + "' --child-frames " + scene.name + " " +
                                            std::to_string(tenths) + " --plugin '" + plugin + "'";
                std::vector<double> v;
                // A child that gives no RESULT line is skipped. When no round answers for this
                // build, the row reads "no result".
                if (!ChildResult(command, "RESULT %lf %lf %lf %lf", 4, v)) continue;
                // into[2], the frame count, stays from the first round that answered, while
                // into[3], the errors, adds up over the rounds.
                auto &into = which == 0 ? now : earlier;
                // Each round's first frame and median, the least of the rounds.
                if (into.empty())
                    into = v;
                else
                    into[0] = std::min(into[0], v[0]), into[1] = std::min(into[1], v[1]), into[3] += v[3];
            }
        // Three cases. If this build never answered, the row reads "no result". If the earlier
        // build answered too, its columns and the ratio of the medians are added: 0.030 / 0.040
        // gives 0.75, where this build is faster. Otherwise only this build's columns are shown,
        // even when --before was given.
        if (now.empty()) {
            std::snprintf(line, sizeof line, "%-14s no result\n", scene.name);
        } else if (before && !earlier.empty()) {
            std::snprintf(line, sizeof line, "%-14s %10.3f %10.3f   %10.3f %10.3f %10.2f%s\n", scene.name, now[0],
                          now[1], earlier[0], earlier[1], now[1] / earlier[1],
                          now[3] + earlier[3] > 0 ? "  (errors)" : "");
        } else {
            std::snprintf(line, sizeof line, "%-14s %10.3f %10.3f%s\n", scene.name, now[0], now[1],
                          now[3] > 0 ? "  (errors)" : "");
        }
        text += line;
        // Each row is also written to stderr as progress.
        std::fputs(line, stderr);
    }
    return text;
}

int VariantMemoryChild(const std::string &pluginPath, int settings) {
    std::cout.rdbuf(nullptr);
    PluginSession session(pluginPath);
    corvane_test::Instance inst(session.host);
    inst.SetColor(PARAM_KEY_COLOR, kKeyGreen);
    const auto in = MakeScene(kWidth, kHeight, Depth::Bits8);
    const auto out = std::make_shared<World>(kWidth, kHeight, Depth::Bits8);
    // The first frame comes before the resident-set reading, so its one-off allocations are part
    // of the baseline and not of the growth.
    long errors = session.Render(inst, in, out) != PF_Err_NONE;
    const double before = ResidentMiB();
    // Frames with settings met before, which build nothing.
    std::vector<double> same;
    Clock::time_point t;
    for (int i = 0; i < 3; ++i) {
        t = Clock::now();
        errors += session.Render(inst, in, out) != PF_Err_NONE;
        same.push_back(Seconds(t));
    }
    // `steady` is the frame time for settings already seen, the yardstick for the flipped frames.
    const double steady = Median(same);
    std::vector<double> flipped;
    for (int i = 0; i < settings; ++i) {
        // Eight switches make 256 settings; markers, Show Mask and Alpha
        // Layer vary beside them.
        inst.SetPopup(PARAM_CONNECTION_TYPE, 1 + (i & 3));
        inst.SetCheckbox(PARAM_DASHES_ENABLED, (i >> 2) & 1);
        inst.SetCheckbox(PARAM_ARROWS_ENABLED, (i >> 3) & 1);
        inst.SetCheckbox(PARAM_ARROWS_FILLED, (i >> 4) & 1);
        inst.SetCheckbox(PARAM_GAPS_ENABLED, (i >> 5) & 1);
        inst.SetFloat(PARAM_FILL_OPACITY, (i >> 6) & 1 ? 0.4 : 0.0);
        inst.SetCheckbox(PARAM_TEXT_ENABLED, (i >> 7) & 1);
        inst.SetPopup(PARAM_MARKER_TYPE, 1 + i % 3);
        inst.SetCheckbox(PARAM_SHOW_MASK, i % 5 == 0);
        inst.SetCheckbox(PARAM_ALPHA_LAYER, i % 7 == 0);
        t = Clock::now();
        errors += session.Render(inst, in, out) != PF_Err_NONE;
        flipped.push_back(Seconds(t));
    }
    const double after = ResidentMiB();
    // The seven fields are: the count, the MiB before and after, the steady seconds, the median
    // and longest flipped seconds, and the errors.
    std::printf("RESULT %d %.3f %.3f %.6f %.6f %.6f %ld\n", settings, before, after, steady, Median(flipped),
                *std::max_element(flipped.begin(), flipped.end()), errors);
    return 0;
}

// Quick runs flip through 32 settings and full runs through 256. Each build runs once, in a child
// of its own.
std::string RunVariantMemory(const Options &options) {
    const int settings = options.quick ? 32 : 256;
    std::string text;
    char line[512];
    std::snprintf(line, sizeof line,
                  "Switches flipped on one render thread, %dx%d, 8-bit, the default scene: after a first frame,\n"
                  "%d frames each with switches of its own (connection type, dashes, arrows, filled, gaps, fill,\n"
                  "text, marker type, Show Mask, Alpha Layer); resident set and seconds a frame\n",
                  kWidth, kHeight, settings);
    text += line;
    for (int which = 0; which < (options.beforePath.empty() ? 1 : 2); ++which) {
        const std::string &plugin = which == 0 ? options.pluginPath : options.beforePath;
        const std::string command = "'" + options.self + "' --child-variants " + std::to_string(settings) +
                                    " --plugin '" + plugin + "'";
        std::vector<double> v;
        if (ChildResult(command, "RESULT %lf %lf %lf %lf %lf %lf %lf", 7, v)) {
            // In v, [1] and [2] are the MiB before and after, so 410 -> 530 shows as +120 MiB. [3]
            // to [5] are seconds and [6] is the error count.
            std::snprintf(line, sizeof line,
                          "  %s: %.0f -> %.0f MiB (+%.0f MiB); a frame of settings met before %.3f s, a flipped "
                          "frame median %.3f s, longest %.3f s; %.0f errors\n",
                          which == 0 ? "this build" : "before", v[1], v[2], v[2] - v[1], v[3], v[4], v[5], v[6]);
        } else {
            std::snprintf(line, sizeof line, "  %s: no result\n", which == 0 ? "this build" : "before");
        }
        text += line;
        std::fputs(line, stderr);
    }
    return text;
}

} // namespace bench

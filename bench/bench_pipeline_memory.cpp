// The memory one render context holds at 1920x1080: each host thread that has
// rendered keeps its render data (context, programs, atlas, frame-size
// objects) until GLOBAL_SETDOWN. Measured in a child process, as the growth of
// the resident set when further threads each render one frame, and set beside
// the sizes of the frame-size objects the render data keeps.
#include "bench_pipeline.h"

#include <cstdio>
#include <iostream>
#include <thread>


namespace bench {

using corvane_test::Depth;
using corvane_test::RenderCall;
using corvane_test::World;

namespace {

PF_Err RenderOnNewThread(corvane_test::TestHost &host, corvane_test::Instance &inst,
                         const std::shared_ptr<World> &scene) {
    PF_Err err = PF_Err_NONE;
    std::thread([&] {
        RenderCall call(host, &inst);
        call.SetInput(scene);
        call.SetOutput(std::make_shared<World>(kWidth, kHeight, Depth::Bits8));
        err = host.PreRender(call);
        if (err == PF_Err_NONE) err = host.SmartRender(call);
    }).join();
    return err;
}

} // namespace

int ContextMemoryChild(const std::string &pluginPath, int contexts) {
    std::cout.rdbuf(nullptr); // the layer prints the OpenGL version at each start
    corvane_test::TestHost host(pluginPath);
    RenderCall setup(host);
    if (host.Announce() != PF_Err_NONE || host.GlobalSetup(setup) != PF_Err_NONE ||
        host.ParamsSetup(setup) != PF_Err_NONE) {
        std::printf("FAILED set-up\n");
        return 1;
    }
    corvane_test::Instance inst(host);
    inst.SetColor(PARAM_KEY_COLOR, kKeyGreen);
    const auto scene = MakeScene(kWidth, kHeight, Depth::Bits8);

    // The first context also brings in the driver's code and caches.
    long errors = RenderOnNewThread(host, inst, scene) != PF_Err_NONE;
    const double before = ResidentMiB();
    for (int i = 0; i < contexts; ++i) errors += RenderOnNewThread(host, inst, scene) != PF_Err_NONE;
    const double after = ResidentMiB();
    std::printf("RESULT %d %.3f %.3f %ld\n", contexts, before, after, errors);
    RenderCall setdown(host);
    host.GlobalSetdown(setdown);
    return 0;
}

std::string RunContextMemory(const Options &options) {
    const int contexts = options.quick ? 2 : 8;
    // The frame-size textures a render data keeps for an 8-bit frame with a
    // blur: output, key mask and input (RGBA 32-bit float each), the 8-bit
    // swizzle target, and the blur's three textures of four pixels a texel
    // (the distances with a margin each side). The quad (80 bytes) and the
    // box uniform buffer (8 KiB) are small beside them.
    const double mib = 1024.0 * 1024.0;
    const double full = double(kWidth) * kHeight * 16 / mib;
    const double eightBit = double(kWidth) * kHeight * 4 / mib;
    const int packed = (kWidth + 3) / 4;
    const double blur = double(3 * packed + 2 * AESDK_OpenGL::kKeyPackMargin) * kHeight * 16 / mib;
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line,
                  "Memory one render context holds at %dx%d (8-bit frames, defaults), until set-down\n", kWidth,
                  kHeight);
    text += line;
    std::snprintf(line, sizeof line,
                  "  frame-size textures: %.1f MiB (3 x RGBA32F %.1f, RGBA8 %.1f, blur %.1f)\n",
                  3 * full + eightBit + blur, 3 * full, eightBit, blur);
    text += line;
    const std::string command = "'" + options.self + "' --child-memory " + std::to_string(contexts) +
                                " --plugin '" + options.pluginPath + "'";
    std::vector<double> v;
    if (ChildResult(command, "RESULT %lf %lf %lf %lf", 4, v) && v[0] > 0) {
        std::snprintf(line, sizeof line,
                      "  resident set per further context: %.1f MiB (%.0f contexts, %.0f -> %.0f MiB, %.0f errors)\n",
                      (v[2] - v[1]) / v[0], v[0], v[1], v[2], v[3]);
    } else {
        std::snprintf(line, sizeof line, "  no result\n");
    }
    text += line;
    return text;
}

} // namespace bench

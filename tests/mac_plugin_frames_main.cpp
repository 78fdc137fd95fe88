// mac_plugin_frames <plug-in> <output file>
// Sets the plug-in up, renders the fixed frame set on several host threads at
// once (each thread every frame, in its own order; the first thread then the
// oversized frame), tears it down, and writes each render's results and
// pixels in frame order. Standard output is left to the plug-in.
#include "mac_plugin_frames.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <thread>

using namespace corvane_test;

namespace {

constexpr int kThreads = 3;

void Write(std::ostream &out, const mac_plugin::Rendered &rendered)
{
    const int32_t header[3] = {rendered.preRender, rendered.render, int32_t(rendered.pixels.size())};
    out.write(reinterpret_cast<const char *>(header), sizeof header);
    out.write(reinterpret_cast<const char *>(rendered.pixels.data()), std::streamsize(rendered.pixels.size()));
}

int Fail(const char *step, PF_Err err)
{
    std::cerr << "mac_plugin_frames: " << step << " returned " << err << "\n";
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: mac_plugin_frames <plug-in> <output file>\n";
        return 2;
    }
    try {
        TestHost host(argv[1]);
        RenderCall setup(host);
        if (PF_Err err = host.GlobalSetup(setup))
            return Fail("GLOBAL_SETUP", err);
        RenderCall params(host);
        if (PF_Err err = host.ParamsSetup(params))
            return Fail("PARAMS_SETUP", err);
        std::vector<Instance> instances = mac_plugin::MakeInstances(host);

        const auto &frames = mac_plugin::FrameSet();
        std::vector<std::vector<mac_plugin::Rendered>> results(frames.size(),
                                                               std::vector<mac_plugin::Rendered>(kThreads));
        mac_plugin::Rendered oversized;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < frames.size(); ++i) {
                    const size_t f = (i + size_t(t) * 2) % frames.size();
                    results[f][size_t(t)] = mac_plugin::Render(host, instances, frames[f]);
                }
                if (t == 0)
                    oversized = mac_plugin::Render(host, instances, mac_plugin::OversizedFrame());
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        RenderCall setdown(host);
        if (PF_Err err = host.GlobalSetdown(setdown))
            return Fail("GLOBAL_SETDOWN", err);

        std::ofstream out(argv[2], std::ios::binary);
        for (const auto &perThread : results)
            for (const mac_plugin::Rendered &rendered : perThread)
                Write(out, rendered);
        Write(out, oversized);
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception &e) {
        std::cerr << "mac_plugin_frames: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

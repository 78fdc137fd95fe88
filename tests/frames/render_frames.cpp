// corvane_render_frames OUT_DIR [PLUGIN]: renders the fixed frame set and
// writes each frame's pixels to OUT_DIR/<case>.raw, for comparing builds.
#include "FrameSet.h"

#include <cstdio>
#include <fstream>
#include <iostream>

using namespace corvane_test;

// Both OUT_DIR and PLUGIN are required; a usage error exits with 2.
int main(int argc, char **argv) {
    if (argc < 3) {
        std::cerr << "usage: corvane_render_frames OUT_DIR PLUGIN\n";
        return 2;
    }
    const std::string out_dir = argv[1];
    try {
        // The host loads the plug-in from PLUGIN. GlobalSetup and then ParamsSetup must succeed
        // before any frame is rendered.
        TestHost host(argv[2]);
        RenderCall setup(host);
        if (host.GlobalSetup(setup) != PF_Err_NONE || host.ParamsSetup(setup) != PF_Err_NONE) {
            std::cerr << "corvane_render_frames: set-up failed\n";
            return 1;
        }
        int failures = 0;
        // A failing frame is counted and skipped, so no file is written for it, and the remaining
        // frames still render.
        for (const corvane_frames::FrameCase &frame : corvane_frames::AllFrameCases()) {
            const corvane_frames::RenderedFrame rendered = corvane_frames::RenderFrame(host, frame);
            if (rendered.pre_render != PF_Err_NONE || rendered.smart_render != PF_Err_NONE) {
                std::cerr << frame.name << ": render failed (" << rendered.pre_render << ", "
                          << rendered.smart_render << ")\n";
                ++failures;
                continue;
            }
            // std::ofstream does not create directories, so OUT_DIR must already exist.
            std::ofstream out(out_dir + "/" + frame.name + ".raw", std::ios::binary);
            out.write(reinterpret_cast<const char *>(rendered.pixels.data()), std::streamsize(rendered.pixels.size()));
            // The stream state after the write also reports a file that could not be opened.
            if (!out) {
                std::cerr << frame.name << ": cannot write\n";
                ++failures;
            }
        }
        // Set-down runs even after frame failures, and any failure at all makes the exit status 1.
        RenderCall setdown(host);
        if (host.GlobalSetdown(setdown) != PF_Err_NONE) {
            std::cerr << "corvane_render_frames: set-down failed\n";
            ++failures;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::cerr << "corvane_render_frames: " << e.what() << "\n";
        return 1;
    }
}

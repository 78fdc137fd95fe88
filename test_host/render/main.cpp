// corvane-render: drives the Corvane plug-in through the test host.
// Exit codes: 0 done, 1 a failure while loading, reading, rendering or
// writing, 2 a command line refused before any frame was attempted.
#include "Describe.h"
#include "Options.h"
#include "PluginPath.h"
#include "Printable.h"
#include "RenderJobs.h"
#include "StandardDescriptors.h"
#include "StdoutAside.h"
#include "UsageError.h"

#include <iostream>
#include <stdexcept>
#include <string>

using corvane_render::Printable;

namespace {

void Complain(const std::string &message) { std::cerr << "corvane-render: " << Printable(message) << std::endl; }

int Report(const corvane_render::Outcome &outcome) {
    if (outcome.failures.empty()) return 0;
    if (outcome.frames == 1) {
        Complain(outcome.failures.front());
    } else {
        Complain(std::to_string(outcome.failures.size()) + " of " + std::to_string(outcome.frames) +
                 " frames failed:");
        for (const std::string &f : outcome.failures) std::cerr << "  " << Printable(f) << "\n";
        std::cerr.flush();
    }
    return 1;
}

} // namespace

// Whether everything printed reached stdout; a full disk or a closed pipe there is a failure too.
int Flushed(std::ostream &out, int status) {
    if (out.flush()) return status;
    Complain("cannot write to standard output");
    return 1;
}

int main(int argc, char **argv) {
    corvane_render::HoldStandardDescriptors();
    // The plug-in prints its OpenGL start-up report to stdout; that goes to
    // stderr, so stdout holds only what the tool itself prints.
    corvane_render::StdoutAside aside;
    std::ostream &out = aside.stream();
    corvane_render::Options options;
    if (const std::string problem = corvane_render::ParseOptions(argc, argv, options); !problem.empty()) {
        Complain(problem);
        return 2;
    }
    if (options.help) {
        out << corvane_render::UsageText();
        return Flushed(out, 0);
    }
    const std::string plugin = options.plugin.empty() ? corvane_render::PluginNextToExecutable() : options.plugin;
    try {
        if (options.describe) {
            corvane_test::TestHost host(plugin);
            const corvane_render::Description d = corvane_render::Describe(host);
            if (options.json) corvane_render::PrintJson(d, out);
            else corvane_render::PrintText(d, out);
            return Flushed(out, 0);
        }
        const corvane_render::Outcome outcome = corvane_render::RenderJobs(options, plugin, out);
        return Flushed(out, Report(outcome));
    } catch (const corvane_render::UsageError &e) {
        Complain(e.what());
        return 2;
    } catch (const std::exception &e) {
        Complain(e.what());
        return 1;
    }
}

// corvane-render: drives the Corvane plug-in through the test host.
#include "Describe.h"
#include "Options.h"
#include "PluginPath.h"
#include "RenderJobs.h"

#include <iostream>
#include <stdexcept>
#include <string>

using corvane_render::PluginNextToExecutable;

int main(int argc, char **argv) {
    corvane_render::Options options;
    const std::string problem = corvane_render::ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::cerr << "corvane-render: " << problem << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << corvane_render::UsageText();
        return 0;
    }
    const std::string plugin = options.plugin.empty() ? PluginNextToExecutable() : options.plugin;
    try {
        if (options.describe) {
            corvane_test::TestHost host(plugin);
            const corvane_render::Description d = corvane_render::Describe(host);
            if (options.json) corvane_render::PrintJson(d, std::cout);
            else corvane_render::PrintText(d, std::cout);
        } else {
            corvane_render::RenderJobs(options, plugin, std::cout);
        }
    } catch (const std::exception &e) {
        std::cerr << "corvane-render: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

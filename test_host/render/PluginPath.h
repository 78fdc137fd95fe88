// Where corvane-render looks for the plug-in by default: next to itself.
#pragma once

#include <string>

namespace corvane_render {

std::string PluginNextToExecutable();

} // namespace corvane_render

// --param NAME=VALUE: reading a value for one of the effect's parameters, checked
// against the definition the effect gave at PARAMS_SETUP.
#pragma once

#include "corvane_test_host/TestHost.h"

#include <string>
#include <vector>

namespace corvane_render {

struct ParamSetting {
    int index = -1;
    PF_ParamType type = PF_Param_RESERVED;
    double number = 0;   // float slider
    bool on = false;     // checkbox
    A_long choice = 0;   // popup, counted from 1
    PF_Pixel color{};    // colour
};

// The NAME part of NAME=VALUE, or "" when the text has no '=' or no name.
std::string SettingName(const std::string &text);

// Reads text ("threshold=20") against defs (index 0 the input layer, as the host
// recorded them). Returns "" and fills setting, or a one-line message.
std::string ParseSetting(const std::string &text,
                         const std::vector<corvane_test::ParamDefinition> &defs,
                         ParamSetting &setting);

void ApplySetting(const ParamSetting &setting, corvane_test::Instance &instance);

} // namespace corvane_render

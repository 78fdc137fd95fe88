// The command-line names of the effect's parameters: each index name without
// PARAM_, in lower case (PARAM_KEY_COLOR → key_color). The table is generated
// from the effect's own index enum at configure time.
#pragma once

#include <string>
#include <vector>

namespace corvane_render {

struct ParamName {
    int index;
    const char *name;
};

// Every index from PARAM_INPUT to PARAM_LINE_GROUP_END, in index order.
const std::vector<ParamName> &ParamNames();

// The index named so, or -1.
int ParamIndexByName(const std::string &name);

} // namespace corvane_render

/*
 * Serves the generated name table as a vector. Compile-time checks make it hold one entry per
 * parameter index, with each entry at its own index, so ParamNames()[i].index equals i.
 */
#include "ParamNames.h"

#include "Corvane.h"

namespace corvane_render {
namespace {

#include "ParamNameTable.inc" // constexpr ParamName kParamNames[] = {{PARAM_..., "..."}, ...};

constexpr bool InIndexOrder() {
    for (int i = 0; i < int(sizeof kParamNames / sizeof kParamNames[0]); ++i)
        if (kParamNames[i].index != i) return false;
    return true;
}
static_assert(sizeof kParamNames / sizeof kParamNames[0] == PARAM_COUNT, "one name per index");
static_assert(InIndexOrder(), "names in index order");

} // namespace

const std::vector<ParamName> &ParamNames() {
    static const std::vector<ParamName> names(std::begin(kParamNames), std::end(kParamNames));
    return names;
}

int ParamIndexByName(const std::string &name) {
    // The scan compares exactly and is case-sensitive, so callers lower-case the name first, as
    // ParseSetting does.
    for (const ParamName &p : ParamNames())
        if (name == p.name) return p.index;
    return -1;
}

} // namespace corvane_render

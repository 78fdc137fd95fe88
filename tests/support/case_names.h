#pragma once
// Readable names for the cases of parameterised tests. Test names may hold
// letters, digits and underscores only, so numbers are spelled out:
// 0.5 as "0p5", -1 as "Minus1", 1e-05 as "1em05".
#include <cstdio>
#include <string>

namespace corvane_test {

inline std::string NumberName(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value < 0 ? -value : value);
    std::string name = value < 0 ? "Minus" : "";
    for (const char* c = text; *c; ++c) {
        if (*c == '.')
            name += 'p';
        else if (*c == '-')
            name += 'm';
        else if (*c != '+')
            name += *c;
    }
    return name;
}

inline std::string ConnectionTypeName(int type)
{
    switch (type) {
    case 0: return "Sequential";
    case 1: return "Star";
    case 2: return "Full";
    case 3: return "Mst";
    default: return "Type" + NumberName(type);
    }
}

inline std::string MarkerTypeName(int type)
{
    switch (type) {
    case 0: return "Dot";
    case 1: return "Plus";
    case 2: return "Cross";
    default: return "Type" + NumberName(type);
    }
}

} // namespace corvane_test

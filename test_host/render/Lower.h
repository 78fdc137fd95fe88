// ASCII lower case, for names and extensions the user may type in any case.
#pragma once

#include <cctype>
#include <string>

namespace corvane_render {

inline std::string Lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace corvane_render

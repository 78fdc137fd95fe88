// A command line the tool refuses before any work starts: exit code 2, where a
// failure while reading, rendering or writing gives 1.
#pragma once

#include <stdexcept>
#include <string>

namespace corvane_render {

struct UsageError : std::runtime_error {
    explicit UsageError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace corvane_render

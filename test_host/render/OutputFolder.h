// The output folder of a batch, made with whatever folders above it are
// missing. The folders it made are removed again when they end up empty, so a
// batch that wrote nothing leaves nothing behind.
#pragma once

#include <string>
#include <vector>

namespace corvane_render {

class OutputFolder {
public:
    // Makes folder ("" makes nothing); throws std::runtime_error with one line.
    explicit OutputFolder(const std::string &folder);
    ~OutputFolder();
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

private:
    void RemoveMade();
    std::vector<std::string> made_; // outermost first
};

} // namespace corvane_render

// Keeps the process's standard output for the tool's own output. While an
// object lives, whatever else writes to stdout (the plug-in's OpenGL start-up
// report) goes to stderr, and stream() writes to the real stdout.
#pragma once

#include <ostream>
#include <streambuf>

namespace corvane_render {

class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~FdBuf() override { sync(); }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Drain();
    int fd_;
    char buffer_[4096];
};

class StdoutAside {
public:
    StdoutAside();
    ~StdoutAside(); // puts stdout back
    StdoutAside(const StdoutAside &) = delete;
    StdoutAside &operator=(const StdoutAside &) = delete;

    // The real standard output; flushed at every std::flush or std::endl.
    std::ostream &stream() { return stream_; }

private:
    int saved_ = -1;
    FdBuf buf_;
    std::ostream stream_;
};

} // namespace corvane_render

/*
 * Points descriptor 1 at stderr while a duplicate of the original stdout carries the tool's own
 * stream, and puts descriptor 1 back on destruction. FdBuf writes its buffer straight to that
 * duplicate with write(), bypassing stdio.
 */
#include "StdoutAside.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace corvane_render {

bool FdBuf::Drain() {
    const char *p = pbase();
    while (p < pptr()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; EINTR
        // is retried, and zero or an error gives up with the buffer left as it is.
        const auto n = ::write(fd_, p, static_cast<unsigned>(pptr() - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
    }
    // The buffer is emptied only once every byte has gone out.
    setp(buffer_, buffer_ + sizeof buffer_);
    return true;
}

FdBuf::int_type FdBuf::overflow(int_type c) {
    if (fd_ < 0 || !Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdBuf::sync() { return fd_ >= 0 && Drain() ? 0 : -1; }

namespace {
int SaveStdout() {
    // Both flushed before dup2, so text already buffered for stdout reaches the real stdout and
    // not stderr.
    std::cout.flush();
    std::fflush(stdout);
    const int saved = ::dup(1);
    if (saved >= 0) ::dup2(2, 1);
    return saved;
}
} // namespace

// Without a saved descriptor (dup failed) the tool's output goes where stdout goes.
StdoutAside::StdoutAside() : saved_(SaveStdout()), buf_(saved_ >= 0 ? saved_ : 1), stream_(&buf_) {}

StdoutAside::~StdoutAside() {
    stream_.flush();
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        ::dup2(saved_, 1);
        ::close(saved_);
    }
}

} // namespace corvane_render

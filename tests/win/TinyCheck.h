// A minimal check runner for the Windows context layer's test programs:
// CHECK records a failure and goes on; each test program ends with
// checkSummary(), which prints "N passed, N failed".
#pragma once

#include <atomic>
#include <cstdio>

namespace tinycheck {

inline std::atomic<int> &passed()
{
    static std::atomic<int> count{0};
    return count;
}
inline std::atomic<int> &failed()
{
    static std::atomic<int> count{0};
    return count;
}

inline bool check(bool ok, const char *what, const char *file, int line)
{
    if (ok) {
        ++passed();
    } else {
        ++failed();
        std::printf("FAILED %s:%d: %s\n", file, line, what);
        std::fflush(stdout);
    }
    return ok;
}

inline int summary()
{
    std::printf("%d passed, %d failed\n", passed().load(), failed().load());
    std::fflush(stdout);
    return failed() == 0 ? 0 : 1;
}

} // namespace tinycheck

#define CHECK(cond) ::tinycheck::check(static_cast<bool>(cond), #cond, __FILE__, __LINE__)

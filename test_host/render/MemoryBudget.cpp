/*
 * Works out how much memory a batch may use. BatchBudget takes three headrooms and keeps the
 * smallest, less kBudgetMargin: physical memory less the resident set, RLIMIT_AS less the address
 * space, and the headroom of the control groups. CgroupHeadroom reads /proc/self/cgroup text, and
 * for each cgroup v2 line or v1 memory line, HeadroomUp walks from the group up to the root,
 * reading limit and usage files. RenderThreadCount spends the budget on frames, largest first.
 */
#include "MemoryBudget.h"

#include "MemoryNeeds.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace corvane_render {
namespace {

// A number from a one-line file; kNoLimit for "max", a missing file or a limit
// so large it means none.
uint64_t ReadNumber(const std::string &path) {
    std::ifstream in(path);
    std::string text;
    // Only the first whitespace-separated word is read; an empty or unreadable file fails the
    // extraction and counts as no limit.
    if (!(in >> text) || text == "max") return kNoLimit;
    try {
        const unsigned long long v = std::stoull(text);
        // Values at or above 2^62 count as no limit, which covers the near-2^63 figure cgroup v1
        // shows for an unlimited group.
        return v >= (uint64_t(1) << 62) ? kNoLimit : uint64_t(v);
    } catch (const std::exception &) {
        // stoull throws on text that is not a number or that overflows; both read as no limit.
        return kNoLimit;
    }
}

// What is left of limit once used is taken; kNoLimit stays.
uint64_t Less(uint64_t limit, uint64_t used) {
    if (limit == kNoLimit) return kNoLimit;
    // Clamps at 0 instead of wrapping: a limit of 100 with usage 150 gives 0, not a huge value.
    return limit > used ? limit - used : 0;
}

// access with F_OK tests existence only, so any entry at the path counts.
bool IsFolder(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

// Walks from the group up to the root of its hierarchy.
uint64_t HeadroomUp(std::string mount, std::string group, const char *limit_file, const char *usage_file) {
    while (!group.empty() && group.back() == '/') group.pop_back();
    // In a cgroup namespace the mount's root is the group itself.
    if (!IsFolder(mount + group)) group.clear();
    // Starting at kNoLimit makes a hierarchy with no limits return kNoLimit, and std::min keeps
    // the tightest level met on the way up.
    uint64_t headroom = kNoLimit;
    for (;;) {
        const std::string dir = mount + group;
        const uint64_t limit = ReadNumber(dir + "/" + limit_file);
        if (limit != kNoLimit) {
            const uint64_t usage = ReadNumber(dir + "/" + usage_file);
            // A limit whose usage file cannot be read counts as nothing used, so the whole limit
            // is headroom.
            headroom = std::min(headroom, Less(limit, usage == kNoLimit ? 0 : usage));
        }
        if (group.empty()) break;
        // Drops the last component: "/a/b" becomes "/a", then "/a" becomes empty, and the empty
        // group (the mount root) is read on the last pass.
        group.erase(group.find_last_of('/'));
    }
    return headroom;
}

uint64_t ProcessField(const char *name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind at position 0 matches only lines that begin with name, such as "VmRSS:".
        if (line.rfind(name, 0) != 0) continue;
        std::istringstream value(line.substr(std::string(name).size()));
        uint64_t kib = 0;
        value >> kib;
        return kib * 1024;
    }
    // A field absent from the status file, or an unreadable file, counts as 0 bytes used.
    return 0;
}

} // namespace

uint64_t CgroupHeadroom(const std::string &self_cgroup, const std::string &root) {
    std::istringstream lines(self_cgroup);
    uint64_t headroom = kNoLimit;
    for (std::string line; std::getline(lines, line);) {
        // hierarchy-id:controllers:path
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        // Lines without two colons are skipped; only the first two colons split, so the path keeps
        // any colons of its own.
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        // Hierarchy 0 with no controllers is the v2 unified line. A v1 line counts only when
        // "memory" is a whole entry of its comma list, so commas are added around both sides
        // before searching.
        if (line.compare(0, first, "0") == 0 && controllers.empty())
            headroom = std::min(headroom, HeadroomUp(root, path, "memory.max", "memory.current"));
        else if (("," + controllers + ",").find(",memory,") != std::string::npos)
            headroom = std::min(headroom, HeadroomUp(root + "/memory", path, "memory.limit_in_bytes",
                                                     "memory.usage_in_bytes"));
    }
    return headroom;
}

uint64_t BatchBudget() {
    // Physical memory is page count times page size; for example, 4,000,000 pages of 4096 bytes is
    // about 16.4 GB.
    const uint64_t physical = uint64_t(::sysconf(_SC_PHYS_PAGES)) * uint64_t(::sysconf(_SC_PAGESIZE));
    uint64_t budget = Less(physical, ProcessField("VmRSS:"));
    rlimit as{};
    // An infinite or unreadable RLIMIT_AS leaves the budget unchanged. A finite one is set against
    // the whole address space (VmSize), not the resident set.
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        budget = std::min(budget, Less(uint64_t(as.rlim_cur), ProcessField("VmSize:")));
    std::ifstream self("/proc/self/cgroup");
    std::stringstream text;
    text << self.rdbuf();
    budget = std::min(budget, CgroupHeadroom(text.str(), "/sys/fs/cgroup"));
    // The margin comes off last, so 600 MiB of headroom leaves 88 MiB, and anything under 512 MiB
    // leaves 0.
    return Less(budget, kBudgetMargin);
}

// Each thread is charged a frame need plus kRenderThreadBytes (about 78.6 MB), taken from the
// front of the list. With needs of 400, 300 and 100 MB, a 900 MB budget and 3 requested, the first
// two threads hold about 857 MB. A third would reach about 1036 MB, so the result is 2.
size_t RenderThreadCount(const std::vector<uint64_t> &needs_largest_first, uint64_t budget, size_t requested) {
    const size_t most = std::min(requested, needs_largest_first.size());
    size_t threads = 0;
    uint64_t held = 0;
    while (threads < most) {
        const uint64_t next = needs_largest_first[threads] + kRenderThreadBytes;
        // The first thread is taken even over budget; held + next < held catches unsigned
        // wraparound.
        if (threads > 0 && (held + next > budget || held + next < held)) break;
        held += next;
        ++threads;
    }
    // The result is 1 even when most is 0 (an empty list or 0 requested).
    return std::max<size_t>(threads, 1);
}

std::string Gigabytes(uint64_t bytes) {
    char text[32];
    // Decimal gigabytes to one place: 1,234,567,890 bytes prints as "1.2 GB".
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
    return text;
}

} // namespace corvane_render

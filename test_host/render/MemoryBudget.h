// How much memory the frames of a batch may take at once: the least headroom
// under physical memory, the address-space limit (RLIMIT_AS) and the control
// group's limit, less a margin.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace corvane_render {

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

// Headroom under the memory limit of the control group that /proc/self/cgroup
// (its text given) names, and of every group above it: the least of limit
// less usage, under the cgroup file system mounted at root (v2, or v1's
// "memory" hierarchy at root/memory). kNoLimit when no group limits memory.
uint64_t CgroupHeadroom(const std::string &self_cgroup, const std::string &root);

// The batch's budget now: the least of physical memory less this process's
// resident set, RLIMIT_AS less its address space, and the control group's
// headroom, less kBudgetMargin; 0 when that leaves nothing.
uint64_t BatchBudget();

// How many render threads to start: no more than requested or than frames,
// and only as many as can each hold the largest frames at once. needs holds
// each frame's need, largest first; at least one thread.
size_t RenderThreadCount(const std::vector<uint64_t> &needs_largest_first, uint64_t budget, size_t requested);

// "1.2 GB", for messages.
std::string Gigabytes(uint64_t bytes);

} // namespace corvane_render

/*
 * Holds the fault plan for the host's callbacks behind one mutex: calls and named suites to
 * withhold, and rules that make a chosen call fail. OnCall is run on each callback, counting it
 * overall and per index, and returns the error code of the first matching rule, or PF_Err_NONE.
 * Calls reports those counts, and Clear drops the plan but keeps the counts.
 */
#include "corvane_test_host/Faults.h"

namespace corvane_test {

const char *HostCallName(HostCall call) {
    static const char *const names[] = {
        "PluginData",     "AddParam",       "CheckoutParam",       "CheckinParam",
        "Abort",          "Progress",       "GetPixelData8",       "GetPixelData16",
        "NewHandle",      "LockHandle",     "UnlockHandle",        "DisposeHandle",
        "CheckoutLayer",  "CheckoutLayerPixels", "CheckinLayerPixels", "CheckoutOutput",
        "BasicSuite",     "AcquireSuite",   "ReleaseSuite",        "GetPixelFormat",
        "Iterate",        "AnsiSprintf",
    };
    // Names must follow HostCall's order; the assertion checks only that there is one per call.
    static_assert(sizeof(names) / sizeof(names[0]) == size_t(HostCall::Count), "one name a call");
    return names[size_t(call)];
}

void Faults::Withhold(HostCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    withheld_.insert(call);
}

bool Faults::IsWithheld(HostCall call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return withheld_.count(call) != 0;
}

void Faults::WithholdSuite(const std::string &name) {
    std::lock_guard<std::mutex> lock(mutex_);
    withheld_suites_.insert(name);
}

bool Faults::IsSuiteWithheld(const std::string &name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return withheld_suites_.count(name) != 0;
}

void Faults::FailCall(HostCall call, long nth, PF_Err code, bool and_after, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    // nth counts from 1; and_after also fails every later call; an index below zero matches calls
    // of any index.
    rules_.push_back({call, nth, code, and_after, index});
}

void Faults::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    withheld_.clear();
    withheld_suites_.clear();
    rules_.clear();
}

PF_Err Faults::OnCall(HostCall call, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the rules are checked, so the first call is 1 and the count rises even when a
    // fault is returned.
    const long n = ++calls_[size_t(call)];
    long n_index = 0;
    if (index >= 0) {
        auto &by_index = calls_by_index_[size_t(call)];
        // Grown on demand, so any non-negative index gets a counter starting at zero.
        if (by_index.size() <= size_t(index)) by_index.resize(size_t(index) + 1);
        n_index = ++by_index[size_t(index)];
    }
    // Rules are tried in the order added and the first match wins. Example: a rule for the 2nd
    // CheckoutLayer without and_after lets call 1 through, fails call 2 and lets call 3 through;
    // with and_after, call 3 fails too.
    for (const Rule &r : rules_) {
        if (r.call != call) continue;
        if (r.index >= 0 && r.index != index) continue;
        // A rule tied to an index counts only calls with that index, not the overall calls.
        const long count = r.index >= 0 ? n_index : n;
        if (count == r.nth || (r.and_after && count > r.nth)) return r.code;
    }
    return PF_Err_NONE;
}

long Faults::Calls(HostCall call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Includes calls that were made to fail.
    return calls_[size_t(call)];
}

} // namespace corvane_test

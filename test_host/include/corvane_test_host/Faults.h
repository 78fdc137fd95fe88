// Which host services are withheld and which calls fail, shared by every
// thread of one test host.
#pragma once

#include "AE_Host.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace corvane_test {

// Every service the test host offers the plug-in.
enum class HostCall {
    PluginData,          // the announcement callback
    AddParam,
    CheckoutParam,
    CheckinParam,
    Abort,
    Progress,
    GetPixelData8,
    GetPixelData16,
    NewHandle,           // utilities and handle suite alike
    LockHandle,
    UnlockHandle,
    DisposeHandle,
    CheckoutLayer,       // pre-render
    CheckoutLayerPixels, // smart render
    CheckinLayerPixels,
    CheckoutOutput,
    BasicSuite,          // in_data->pica_basicP itself
    AcquireSuite,
    ReleaseSuite,
    GetPixelFormat,      // world suite
    Iterate,             // iterateFloat suite
    AnsiSprintf,
    Count
};
const char *HostCallName(HostCall call);

class Faults {
public:
    // The service's pointer is null in the records and tables built after this.
    void Withhold(HostCall call);
    bool IsWithheld(HostCall call) const;
    // AcquireSuite answers "not found" for this suite name.
    void WithholdSuite(const std::string &name);
    bool IsSuiteWithheld(const std::string &name) const;

    // The nth call (1-based, counted over the whole host) fails with code; with
    // and_after, every later call too. index restricts the rule to calls about that
    // parameter index (check-outs), and nth then counts that index's calls; -1 matches
    // any. Services without an error code
    // fail their own way: new and lock handle give null; unlock, dispose and
    // sprintf are only counted.
    void FailCall(HostCall call, long nth, PF_Err code, bool and_after = false, int index = -1);
    void Clear();

    // Counts the call and gives the code it should fail with, or 0.
    PF_Err OnCall(HostCall call, int index = -1);
    long Calls(HostCall call) const;

private:
    struct Rule {
        HostCall call;
        long nth;
        PF_Err code;
        bool and_after;
        int index;
    };
    mutable std::mutex mutex_;
    std::set<HostCall> withheld_;
    std::set<std::string> withheld_suites_;
    std::vector<Rule> rules_;
    std::array<long, size_t(HostCall::Count)> calls_{};
    std::array<std::vector<long>, size_t(HostCall::Count)> calls_by_index_{};
};

} // namespace corvane_test

// The host SDK's utility code that the effect compiles in: the suite handler,
// the acquire/release helpers with their error message, the rectangle union.
#pragma once

#include "AE_Effect.h"
#include "AE_Suites.h"

// Acquires each suite on first use and releases what it acquired when it goes.
// A suite the host does not supply throws the integer 516.
class AEGP_SuiteHandler {
public:
    explicit AEGP_SuiteHandler(const SPBasicSuite *pica_basicP);
    ~AEGP_SuiteHandler();
    AEGP_SuiteHandler(const AEGP_SuiteHandler &) = delete;
    AEGP_SuiteHandler &operator=(const AEGP_SuiteHandler &) = delete;

    const PF_WorldSuite2 *WorldSuite2() const;
    const PF_iterateFloatSuite2 *IterateFloatSuite2() const;
    const PF_HandleSuite2 *HandleSuite2() const;
    const PF_ANSICallbacksSuite1 *ANSICallbacksSuite1() const;

private:
    const void *Acquire(int slot, const char *name, A_long version) const;

    const SPBasicSuite *basic_;
    mutable const void *suites_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// On failure these set the display-error flag, write error_stringPC into the
// host's message buffer and return 516.
PF_Err AEFX_AcquireSuite(PF_InData *in_data, PF_OutData *out_data, const char *name,
                         A_long version, const char *error_stringPC, void **suite);
PF_Err AEFX_ReleaseSuite(PF_InData *in_data, PF_OutData *out_data, const char *name,
                         A_long version, const char *error_stringPC);

// Grows *dst to hold *src; an empty rectangle (left >= right or top >= bottom)
// counts as nothing.
void UnionLRect(const PF_LRect *src, PF_LRect *dst);

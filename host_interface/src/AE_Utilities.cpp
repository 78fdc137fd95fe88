/*
 * Acquires the host's four suites through the basic suite on first use and releases them on
 * destruction, provides one-shot acquire and release helpers that report failure into the out-data
 * record, and merges rectangles. AEGP_SuiteHandler caches each suite pointer in suites_ by slot
 * and takes that slot's name and version from kSuites. As a result, the destructor releases
 * exactly the slots whose acquire succeeded.
 */
#include "AE_Utilities.h"

#include <cstdio>
#include <cstring>

namespace {
struct SuiteName {
    const char *name;
    A_long version;
};
// The slot order must match the index each accessor passes to Acquire: 0 world, 1 iterate, 2
// handle, 3 ANSI.
constexpr SuiteName kSuites[4] = {
    {kPFWorldSuite, kPFWorldSuiteVersion2},
    {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion2},
    {kPFHandleSuite, kPFHandleSuiteVersion2},
    {kPFANSISuite, kPFANSISuiteVersion1},
};
} // namespace

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite *pica_basicP) : basic_(pica_basicP) {
    // A null basic suite fails at construction and is thrown as a PF_Err of 516, the same code an
    // acquire failure throws.
    if (!basic_) throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
}

AEGP_SuiteHandler::~AEGP_SuiteHandler() {
    // Only filled slots are released, so a suite that was never requested is never released.
    for (int i = 0; i < 4; ++i)
        if (suites_[i]) basic_->ReleaseSuite(kSuites[i].name, kSuites[i].version);
}

const void *AEGP_SuiteHandler::Acquire(int slot, const char *name, A_long version) const {
    // The first call fills the slot, and later calls return the cached table without asking the
    // host again; suites_ is mutable so these const accessors can fill it.
    if (!suites_[slot]) {
        const void *suite = nullptr;
        // A null AcquireSuite, a non-zero result or a null table each throw, leaving the slot
        // empty so the next call asks the host again.
        if (!basic_->AcquireSuite || basic_->AcquireSuite(name, version, &suite) != kSPNoError ||
            !suite)
            throw PF_Err(PF_Err_BAD_CALLBACK_PARAM);
        suites_[slot] = suite;
    }
    return suites_[slot];
}

const PF_WorldSuite2 *AEGP_SuiteHandler::WorldSuite2() const {
    return static_cast<const PF_WorldSuite2 *>(Acquire(0, kSuites[0].name, kSuites[0].version));
}
const PF_iterateFloatSuite2 *AEGP_SuiteHandler::IterateFloatSuite2() const {
    return static_cast<const PF_iterateFloatSuite2 *>(Acquire(1, kSuites[1].name, kSuites[1].version));
}
const PF_HandleSuite2 *AEGP_SuiteHandler::HandleSuite2() const {
    return static_cast<const PF_HandleSuite2 *>(Acquire(2, kSuites[2].name, kSuites[2].version));
}
const PF_ANSICallbacksSuite1 *AEGP_SuiteHandler::ANSICallbacksSuite1() const {
    return static_cast<const PF_ANSICallbacksSuite1 *>(Acquire(3, kSuites[3].name, kSuites[3].version));
}

namespace {
void ReportSuiteError(PF_OutData *out_data, const char *error_stringPC) {
    if (!out_data) return;
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    if (error_stringPC) {
        // strncpy leaves a message of 255 or more characters unterminated, so the next line writes
        // the terminator explicitly.
        std::strncpy(out_data->return_msg, error_stringPC, PF_MAX_EFFECT_MSG_LEN);
        out_data->return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
    }
}
} // namespace

PF_Err AEFX_AcquireSuite(PF_InData *in_data, PF_OutData *out_data, const char *name,
                         A_long version, const char *error_stringPC, void **suite) {
    const void *acquired = nullptr;
    // A null in_data is handled the same way as a null basic suite.
    SPBasicSuite *basic = in_data ? in_data->pica_basicP : nullptr;
    if (!basic || !basic->AcquireSuite || basic->AcquireSuite(name, version, &acquired) != kSPNoError ||
        !acquired) {
        ReportSuiteError(out_data, error_stringPC);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *suite = const_cast<void *>(acquired);
    return PF_Err_NONE;
}

PF_Err AEFX_ReleaseSuite(PF_InData *in_data, PF_OutData *out_data, const char *name,
                         A_long version, const char *error_stringPC) {
    SPBasicSuite *basic = in_data ? in_data->pica_basicP : nullptr;
    if (!basic || !basic->ReleaseSuite || basic->ReleaseSuite(name, version) != kSPNoError) {
        ReportSuiteError(out_data, error_stringPC);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    return PF_Err_NONE;
}

void UnionLRect(const PF_LRect *src, PF_LRect *dst) {
    auto empty = [](const PF_LRect &r) { return r.left >= r.right || r.top >= r.bottom; };
    // An empty src adds nothing, and an empty dst is replaced outright rather than grown: dst
    // {0,0,0,0} merged with src {2,3,5,7} gives {2,3,5,7}, not {0,0,5,7}.
    if (empty(*src)) return;
    if (empty(*dst)) {
        *dst = *src;
        return;
    }
    if (src->left < dst->left) dst->left = src->left;
    if (src->top < dst->top) dst->top = src->top;
    if (src->right > dst->right) dst->right = src->right;
    if (src->bottom > dst->bottom) dst->bottom = src->bottom;
}

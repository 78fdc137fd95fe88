// The test host's callbacks and suites as plain function tables.
#pragma once

#include "corvane_test_host/TestHost.h"

namespace corvane_test {

// Fills the call's callback records, leaving withheld services null.
void FillCallRecords(const Faults &faults, RenderCall &call);
// Fills the suite tables, leaving withheld functions null.
void FillSuiteTables(const Faults &faults, SuiteTables &tables);

PF_Err PluginDataCallback(PF_PluginDataPtr inPtr, const A_u_char *inNameZ,
                          const A_u_char *inMatchNameZ, const A_u_char *inCategoryZ,
                          const A_u_char *inEntryPointNameZ, A_long inPluginKind,
                          A_long inPluginAPIVersionMajor, A_long inPluginAPIVersionMinor,
                          A_long inReservedInfo, const A_u_char *inSupportURLZ);

// Host handles, shared by the utilities and the handle suite.
PF_Handle NewHandle(A_HandleSize size);
void *LockHandle(PF_Handle h);
void UnlockHandle(PF_Handle h);
void DisposeHandle(PF_Handle h);
A_HandleSize GetHandleSize(PF_Handle h);
PF_Err ResizeHandle(A_HandleSize new_size, PF_Handle *h);
long LiveHandleCount();
long BadDisposalCount();

// The code an injected failure gives for this call, counting it; 0 with no host.
PF_Err Inject(HostCall call, int index = -1);

} // namespace corvane_test

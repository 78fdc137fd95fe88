// The checks that a decoded property list holds what the loaded plug-in
// announces and sets at GLOBAL_SETUP; shared by the file and resource tests.
#pragma once

#include "PiPL_Decode.h"
#include "corvane_test_host/TestHost.h"

namespace pipl_test {

// Announces and sends GLOBAL_SETUP through host; reports through GoogleTest.
void ExpectListAgreesWithPlugin(const PropertyList &list, corvane_test::TestHost &host);

} // namespace pipl_test

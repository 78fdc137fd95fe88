/*
 * Tests that the compiled property list decodes to values that agree with the plug-in's
 * announcement, and that the resource script is exactly the expected text.
 */
#include "PiPL_Checks.h"
#include "PiPL_Decode.h"
#include "PluginFixture.h"

#include <fstream>
#include <sstream>

using namespace corvane_test;
using namespace pipl_test;

TEST_F(PluginTest, PropertyListAgreesWithWhatThePluginAnnounces) {
    ExpectListAgreesWithPlugin(Decode(ReadFile(CORVANE_PIPL_FILE)), host);
}

TEST(PropertyListFiles, ResourceScriptNamesTheBinaryAsPiplResource16000) {
    std::ifstream rc(CORVANE_PIPL_RC_FILE);
    std::stringstream text;
    text << rc.rdbuf();
    // The whole file must match exactly, including the trailing newline.
    EXPECT_EQ(text.str(), "LANGUAGE 9, 1\n16000 PIPL \"Corvane.pipl\"\n");
}

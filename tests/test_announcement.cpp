/*
 * Tests the registration entry point: every value the plug-in hands to the host's registration
 * callback in one call, and that the callback's error comes back unchanged.
 */
#include "PluginFixture.h"

using namespace corvane_test;

TEST_F(PluginTest, AnnouncesItselfOnceWithItsValuesInOrder) {
    ASSERT_EQ(host.Announce(), PF_Err_NONE);
    const Announcement &a = host.announcement();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.data_ptr, static_cast<void *>(&host)); // the host's own pointer, handed back
    EXPECT_EQ(a.name, "Corvane");
    EXPECT_EQ(a.match_name, "MIRVAK Corvane");
    EXPECT_EQ(a.category, "Mirvak");
    EXPECT_EQ(a.entry_point, "EffectMain");
    EXPECT_EQ(a.kind, A_long(0x65464B54)); // "eFKT"
    EXPECT_EQ(a.api_version_major, 13);
    EXPECT_EQ(a.api_version_minor, 28);
    EXPECT_EQ(a.reserved_info, 8);
    EXPECT_EQ(a.support_url, "https://corvane.invalid/support");
}

TEST_F(PluginTest, AnnouncementReturnsTheCallbackResult) {
    // The first PluginData call fails. The plug-in makes that one call and returns the error as it
    // is.
    host.faults().FailCall(HostCall::PluginData, 1, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.Announce(), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.announcement().calls, 1);
}

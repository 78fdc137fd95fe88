/*
 * Tests the About command. On success it copies the plug-in's name, version and description into
 * return_msg and releases the ANSI suite it acquired. Without that suite, or without any suite
 * access, it returns 516.
 */
#include "PluginFixture.h"

#include <cstring>

using namespace corvane_test;

TEST_F(PluginTest, AboutWritesNameVersionAndDescription) {
    RenderCall call(host);
    ASSERT_EQ(host.About(call), PF_Err_NONE);
    const char expected[] =
        "Corvane v1.1\rA plugin for tracking and visualizing objects with customizable bounding "
        "boxes, markers, text labels and connection lines.";
    // The message and its terminator, nothing after it.
    EXPECT_EQ(std::memcmp(call.out_data.return_msg, expected, sizeof expected), 0)
        << call.out_data.return_msg;
    // A balance of 0 means each acquisition of the suite was matched by a release.
    EXPECT_EQ(host.SuiteBalance(kPFANSISuite), 0); // released again
}

TEST_F(PluginTest, AboutWithoutAnsiSuiteFailsAndWritesNothing) {
    host.WithholdSuite(kPFANSISuite);
    RenderCall call(host);
    // The whole record is copied so that the byte comparison below catches any write at all, not
    // just writes to the message.
    const PF_OutData before = call.out_data;
    EXPECT_EQ(host.About(call), PF_Err_BAD_CALLBACK_PARAM);
    // Pins the numeric value that the next test compares against directly.
    EXPECT_EQ(PF_Err_BAD_CALLBACK_PARAM, 516);
    EXPECT_EQ(std::memcmp(&call.out_data, &before, sizeof before), 0);
}

TEST_F(PluginTest, AboutWithoutSuiteAccessFails) {
    host.Withhold(HostCall::BasicSuite);
    RenderCall call(host);
    EXPECT_EQ(host.About(call), 516);
    EXPECT_EQ(call.out_data.return_msg[0], '\0');
}

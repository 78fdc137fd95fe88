/*
 * Checks a decoded property list against what the loaded plug-in reports. It announces through the
 * host and runs GLOBAL_SETUP, then compares the list's fixed key order, its strings and its
 * numbers with the recorded announcement and with the version and flags set in out_data.
 */
#include "PiPL_Checks.h"

#include "PiPL_Decode.h"

#include <gtest/gtest.h>

using namespace corvane_test;

namespace pipl_test {
namespace {

// Takes the most significant byte first, so 0x41424344 gives "ABCD".
std::string FourCC(A_long code) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s += char((uint32_t(code) >> shift) & 0xFF);
    return s;
}

} // namespace

void ExpectListAgreesWithPlugin(const PropertyList &list, TestHost &host) {
    // ASSERT returns from the function on failure, so nothing below runs without an announcement
    // and a completed setup.
    ASSERT_EQ(host.Announce(), PF_Err_NONE);
    const Announcement &a = host.announcement();
    RenderCall setup(host);
    ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);

    EXPECT_EQ(list.version, 1);
    EXPECT_EQ(list.reserved, 0u);
    const std::vector<std::string> order = {"kind", "name", "catg", "8664", "ePVR", "eSVR", "eVER",
                                            "eINF", "eGLO", "eGL2", "eMNA", "aeFL", "eURL"};
    // The list must hold exactly these keys in exactly this order, each with the same vendor code
    // and id 0.
    ASSERT_EQ(list.properties.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(list.properties[i].key, order[i]);
        EXPECT_EQ(list.properties[i].vendor, "8BIM");
        EXPECT_EQ(list.properties[i].id, 0u);
    }

    EXPECT_EQ(Code(list.Find("kind").data), FourCC(a.kind));
    EXPECT_EQ(Code(list.Find("kind").data), "eFKT");
    EXPECT_EQ(PascalString(list.Find("name").data), a.name);
    EXPECT_EQ(PascalString(list.Find("catg").data), a.category);
    EXPECT_EQ(CString(list.Find("8664").data), a.entry_point);
    EXPECT_EQ(PascalString(list.Find("eMNA").data), a.match_name);
    EXPECT_EQ(PascalString(list.Find("eURL").data), a.support_url);
    EXPECT_EQ(U32(list.Find("aeFL").data), uint32_t(a.reserved_info));

    // ePVR must hold the fixed pair 2 and 0, while eSVR must carry the API version the plug-in
    // announced, each as two 16-bit halves.
    const std::vector<uint8_t> &pvr = list.Find("ePVR").data;
    ASSERT_EQ(pvr.size(), 4u);
    EXPECT_EQ(U16(pvr, 0), 2);
    EXPECT_EQ(U16(pvr, 2), 0);
    const std::vector<uint8_t> &svr = list.Find("eSVR").data;
    ASSERT_EQ(svr.size(), 4u);
    EXPECT_EQ(U16(svr, 0), a.api_version_major);
    EXPECT_EQ(U16(svr, 2), a.api_version_minor);

    EXPECT_EQ(U32(list.Find("eVER").data), setup.out_data.my_version);
    EXPECT_EQ(U16(list.Find("eINF").data), 0);
    EXPECT_EQ(list.Find("eINF").data.size(), 4u);
    EXPECT_EQ(U32(list.Find("eGLO").data), uint32_t(setup.out_data.out_flags));
    EXPECT_EQ(U32(list.Find("eGL2").data), uint32_t(setup.out_data.out_flags2));
}

} // namespace pipl_test

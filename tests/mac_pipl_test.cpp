// The macOS bundle's property list resource, read back as the host would.
#include <gtest/gtest.h>

#include "MacPiPL.h"
#include "corvane_test_host/TestHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a big-endian 32-bit value. Because bytes.at throws on out-of-range access, a short
// resource fails the test instead of being read past its end. For example, bytes 00 02 00 00 give
// 0x20000.
uint32_t Read32(const Bytes &bytes, size_t at)
{
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 | uint32_t(bytes.at(at + 2)) << 8 |
           uint32_t(bytes.at(at + 3));
}

// Reads a big-endian 16-bit value: bytes {0, 13, 0, 28} read at 0 give 13, and read at 2 give 28.
uint32_t Read16(const Bytes &bytes, size_t at) { return uint32_t(bytes.at(at)) << 8 | bytes.at(at + 1); }

std::string Text(const Bytes &bytes, size_t at, size_t length)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

struct Property {
    std::string key;
    Bytes data;
};

// The list is read as a 4-byte zero and a 4-byte property count, then for each property a 16-byte
// header followed by length bytes of data. The header is a fixed 4-byte tag, the 4-byte key, a
// 4-byte zero and the 4-byte length. For example, a 12-byte entry moves at forward by 28.
std::vector<Property> ReadPiPL(const Bytes &pipl)
{
    EXPECT_EQ(Read32(pipl, 0), 0u);
    const uint32_t count = Read32(pipl, 4);
    std::vector<Property> properties;
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(Text(pipl, at, 4), "8BIM");
        EXPECT_EQ(Read32(pipl, at + 8), 0u);
        const uint32_t length = Read32(pipl, at + 12);
        // Each length must be a multiple of 4, so every property's data is padded to 4 bytes.
        EXPECT_EQ(length % 4, 0u);
        properties.push_back({Text(pipl, at + 4, 4), Bytes(pipl.begin() + static_cast<long>(at + 16),
                                                          pipl.begin() + static_cast<long>(at + 16 + length))});
        at += 16 + length;
    }
    // The properties must fill the resource exactly, with no bytes left after the last one.
    EXPECT_EQ(at, pipl.size());
    return properties;
}

// Reads a length byte followed by that many characters: {3, 'a', 'b', 'c'} gives "abc".
std::string Pascal(const Bytes &data) { return Text(data, 1, data.at(0)); }

TEST(MacPiPL, HoldsTheThirteenPropertiesWithTheMacEntryPoint)
{
    const auto properties = ReadPiPL(mac_bundle::MacPiPL());
    std::vector<std::string> keys;
    for (const Property &property : properties)
        keys.push_back(property.key);
    const std::vector<std::string> expected = {"kind", "name", "catg", "mi64", "ePVR", "eSVR", "eVER",
                                               "eINF", "eGLO", "eGL2", "eMNA", "aeFL", "eURL"};
    // This is an ASSERT so that the index-based checks below always look at the property they
    // name.
    ASSERT_EQ(keys, expected);

    EXPECT_EQ(Text(properties[0].data, 0, 4), "eFKT");
    EXPECT_EQ(Pascal(properties[1].data), "Corvane");
    EXPECT_EQ(Pascal(properties[2].data), "Mirvak");
    // The ten-character entry name is NUL-terminated and padded with zeros to 12 bytes, a multiple
    // of 4.
    EXPECT_EQ(properties[3].data, Bytes({'E', 'f', 'f', 'e', 'c', 't', 'M', 'a', 'i', 'n', 0, 0}));
    EXPECT_EQ(properties[4].data, Bytes({0, 2, 0, 0}));
    EXPECT_EQ(properties[5].data, Bytes({0, 13, 0, 28}));
    EXPECT_EQ(Read32(properties[6].data, 0), 0x88001u);
    EXPECT_EQ(Read16(properties[7].data, 0), 0u);
    EXPECT_EQ(Read32(properties[8].data, 0), 0x2008404u);
    EXPECT_EQ(Read32(properties[9].data, 0), 0x8001400u);
    EXPECT_EQ(Pascal(properties[10].data), "MIRVAK Corvane");
    EXPECT_EQ(Read32(properties[11].data, 0), 8u);
    EXPECT_EQ(Pascal(properties[12].data), "https://corvane.invalid/support");
}

// Writes the code's four bytes most significant first, the order the resource stores them in:
// 0x41424344 gives "ABCD".
std::string FourCC(A_long code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xFF);
    return text;
}

// The list says what the macOS plug-in itself announces and sets at
// GLOBAL_SETUP, property by property.
TEST(MacPiPL, AgreesWithWhatThePluginAnnounces)
{
    corvane_test::TestHost host(CORVANE_MAC_PLUGIN_PATH);
    ASSERT_EQ(host.Announce(), PF_Err_NONE);
    const corvane_test::Announcement &announced = host.announcement();
    corvane_test::RenderCall setup(host);
    // GlobalSetup fills out_data's version and flags, which are compared below with the list's
    // values.
    ASSERT_EQ(host.GlobalSetup(setup), PF_Err_NONE);

    const auto properties = ReadPiPL(mac_bundle::MacPiPL());
    ASSERT_EQ(properties.size(), 13u);
    EXPECT_EQ(Text(properties[0].data, 0, 4), FourCC(announced.kind));
    EXPECT_EQ(Pascal(properties[1].data), announced.name);
    EXPECT_EQ(Pascal(properties[2].data), announced.category);
    // The entry point is read as a C string, which relies on the NUL padding checked in the first
    // test.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(properties[3].data.data())), announced.entry_point);
    // The two 16-bit halves of this property are compared with the announced major and minor API
    // versions.
    EXPECT_EQ(Read16(properties[5].data, 0), uint32_t(announced.api_version_major));
    EXPECT_EQ(Read16(properties[5].data, 2), uint32_t(announced.api_version_minor));
    EXPECT_EQ(Read32(properties[6].data, 0), setup.out_data.my_version);
    EXPECT_EQ(Read32(properties[8].data, 0), uint32_t(setup.out_data.out_flags));
    EXPECT_EQ(Read32(properties[9].data, 0), uint32_t(setup.out_data.out_flags2));
    EXPECT_EQ(Pascal(properties[10].data), announced.match_name);
    EXPECT_EQ(Read32(properties[11].data, 0), uint32_t(announced.reserved_info));
    EXPECT_EQ(Pascal(properties[12].data), announced.support_url);

    // The setdown balances the GlobalSetup above.
    corvane_test::RenderCall setdown(host);
    EXPECT_EQ(host.GlobalSetdown(setdown), PF_Err_NONE);
}

// Follows the file's own offsets from the header through the map to the data.
TEST(MacPiPL, ResourceFileLeadsFromTypeAndIdToTheData)
{
    const Bytes data = mac_bundle::MacPiPL();
    const Bytes file = mac_bundle::ResourceFile("PiPL", 16000, data);
    const uint32_t dataOffset = Read32(file, 0);
    const uint32_t mapOffset = Read32(file, 4);
    // The header holds the data offset, the map offset, the data length and the map length. The
    // data section is the resource's 4-byte length followed by the resource itself, hence 4 +
    // size.
    EXPECT_EQ(Read32(file, 8), 4 + data.size());
    EXPECT_EQ(mapOffset + Read32(file, 12), file.size());

    // The map's offset at 24 leads to the type list, relative to the map. Counts there are stored
    // minus one, so 0 means one entry.
    const uint32_t typeList = mapOffset + Read16(file, mapOffset + 24);
    ASSERT_EQ(Read16(file, typeList), 0u); // one type
    EXPECT_EQ(Text(file, typeList + 2, 4), "PiPL");
    ASSERT_EQ(Read16(file, typeList + 6), 0u); // one resource
    // The reference list offset is relative to the type list.
    const uint32_t reference = typeList + Read16(file, typeList + 8);
    EXPECT_EQ(Read16(file, reference), 16000u);
    // A name offset of 0xFFFF means the resource has no name.
    EXPECT_EQ(Read16(file, reference + 2), 0xFFFFu);
    // Only the low three bytes of this word give the offset into the data section.
    const uint32_t at = dataOffset + (Read32(file, reference + 4) & 0xFFFFFF);
    ASSERT_EQ(Read32(file, at), data.size());
    EXPECT_EQ(Bytes(file.begin() + at + 4, file.begin() + at + 4 + static_cast<long>(data.size())), data);
    // The name-list offset at map+26 equals the file size because no names follow it.
    EXPECT_EQ(mapOffset + Read16(file, mapOffset + 26), file.size()); // empty name list at the end
}

} // namespace

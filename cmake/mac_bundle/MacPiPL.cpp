#include "MacPiPL.h"

#include "Corvane_PiPL.h"

#include <algorithm>
#include <cstddef>

namespace mac_bundle {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Put32(Bytes &out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value);
}

void PutCode(Bytes &out, const char *code)
{
    out.insert(out.end(), code, code + 4);
}

void PadTo4(Bytes &out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// One length byte: every text given here is checked against that below.
Bytes PascalString(const std::string &text)
{
    Bytes out(1 + text.size());
    out[0] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), out.begin() + 1);
    PadTo4(out);
    return out;
}

Bytes CString(const std::string &text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    PadTo4(out);
    return out;
}

Bytes Number16(uint32_t value)
{
    Bytes out;
    Put16(out, value);
    PadTo4(out);
    return out;
}

Bytes Number32(uint32_t value)
{
    Bytes out;
    Put32(out, value);
    return out;
}

Bytes TwoNumbers16(uint32_t first, uint32_t second)
{
    Bytes out;
    Put16(out, first);
    Put16(out, second);
    return out;
}

Bytes Code(const char *code)
{
    Bytes out;
    PutCode(out, code);
    return out;
}

struct Property {
    const char *key;
    Bytes data;
};

} // namespace

constexpr bool FitsALengthByte(const char *text, std::size_t length = 0)
{
    return *text == 0 ? length <= 255 : FitsALengthByte(text + 1, length + 1);
}
static_assert(FitsALengthByte(corvane_pipl::kName) && FitsALengthByte(corvane_pipl::kCategory) &&
                  FitsALengthByte(corvane_pipl::kMatchName) && FitsALengthByte(corvane_pipl::kSupportURL),
              "a property text longer than its length byte can tell");

Bytes MacPiPL()
{
    using namespace corvane_pipl;
    const Property properties[] = {
        {"kind", Code(kKind)},
        {"name", PascalString(kName)},
        {"catg", PascalString(kCategory)},
        {"mi64", CString(kEntryPoint)},
        {"ePVR", TwoNumbers16(kPiPLVersionMajor, kPiPLVersionMinor)},
        {"eSVR", TwoNumbers16(kApiVersionMajor, kApiVersionMinor)},
        {"eVER", Number32(kVersion)},
        {"eINF", Number16(kInfoFlags)},
        {"eGLO", Number32(kOutFlags)},
        {"eGL2", Number32(kOutFlags2)},
        {"eMNA", PascalString(kMatchName)},
        {"aeFL", Number32(kReservedInfo)},
        {"eURL", PascalString(kSupportURL)},
    };
    Bytes out;
    Put32(out, 0); // list version
    Put32(out, sizeof(properties) / sizeof(properties[0]));
    for (const Property &property : properties) {
        PutCode(out, "8BIM");
        PutCode(out, property.key);
        Put32(out, 0); // property id
        Put32(out, static_cast<uint32_t>(property.data.size()));
        out.insert(out.end(), property.data.begin(), property.data.end());
    }
    return out;
}

// Header (16 bytes, then reserved space up to 256), the data (each resource
// preceded by its length) and the map: header copy, next-map handle, file
// reference, attributes, type-list and name-list offsets, one type with one
// reference, no names.
Bytes ResourceFile(const char (&type)[5], int16_t id, const Bytes &data)
{
    constexpr uint32_t kDataOffset = 256;
    constexpr uint32_t kTypeListOffset = 28;
    constexpr uint32_t kRefListFromTypeList = 2 + 8;
    constexpr uint32_t kNameListOffset = kTypeListOffset + kRefListFromTypeList + 12;
    const uint32_t dataLength = 4 + static_cast<uint32_t>(data.size());
    const uint32_t mapOffset = kDataOffset + dataLength;
    const uint32_t mapLength = kNameListOffset;

    Bytes out;
    Put32(out, kDataOffset);
    Put32(out, mapOffset);
    Put32(out, dataLength);
    Put32(out, mapLength);
    out.resize(kDataOffset, 0);

    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());

    out.insert(out.end(), 16, 0); // header copy, left empty
    Put32(out, 0);                // next map
    Put16(out, 0);                // file reference
    Put16(out, 0);                // attributes
    Put16(out, kTypeListOffset);
    Put16(out, kNameListOffset);
    Put16(out, 0); // one type, less one
    PutCode(out, type);
    Put16(out, 0); // one resource of it, less one
    Put16(out, kRefListFromTypeList);
    Put16(out, static_cast<uint16_t>(id));
    Put16(out, 0xFFFF); // no name
    Put32(out, 0);      // attributes 0, data at offset 0
    Put32(out, 0);      // handle, filled when loaded
    return out;
}

} // namespace mac_bundle

/*
 * Builds the property list as a little-endian byte stream. The stream opens with a version, a zero
 * word and the property count, followed by one record per property. Writer accumulates bytes, and
 * small helpers turn each value into its own byte vector: 16-bit words, a 32-bit word, a
 * four-character code, a length-prefixed string or a NUL-terminated string. The encoder pads each
 * value to a multiple of four bytes before writing it behind its record header.
 */
#include "PiPL_Encode.h"

#include "resources/Corvane_PiPL.h"

#include <cstring>
#include <stdexcept>

namespace pipl {
namespace {

class Writer {
public:
    void U16(uint32_t v) {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    // The low half goes first, so 0x00010002 becomes 02 00 01 00.
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // A four-character code as a little-endian number: its characters reversed.
    void Code(const char *code) {
        // This check also applies to the caller-supplied entry key, so a key of the wrong length
        // throws here.
        if (std::strlen(code) != 4) throw std::invalid_argument("four-character code expected");
        U32(uint32_t(PF_FourCC(code[0], code[1], code[2], code[3])));
    }
    void Bytes(const std::vector<uint8_t> &b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    // Moves the buffer out, so each helper returns its bytes without copying them.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> U16Data(std::initializer_list<uint32_t> values) {
    Writer w;
    for (uint32_t v : values) w.U16(v);
    return w.Take();
}
std::vector<uint8_t> U32Data(uint32_t v) {
    Writer w;
    w.U32(v);
    return w.Take();
}
std::vector<uint8_t> CodeData(const char *code) {
    Writer w;
    w.Code(code);
    return w.Take();
}
std::vector<uint8_t> PascalString(const char *s) {
    const size_t n = std::strlen(s);
    // A single length byte caps the string at 255 characters.
    if (n > 255) throw std::invalid_argument("string too long for one length byte");
    std::vector<uint8_t> b(n + 1);
    b[0] = uint8_t(n);
    std::memcpy(b.data() + 1, s, n);
    return b;
}
// The terminating NUL is included in the bytes.
std::vector<uint8_t> CString(const char *s) { return std::vector<uint8_t>(s, s + std::strlen(s) + 1); }

struct Property {
    std::string key;
    std::vector<uint8_t> data;
};

} // namespace

std::vector<uint8_t> EncodeCorvanePiPL(const std::string &entry_key) {
    using namespace corvane_pipl;
    const std::vector<Property> props = {
        {"kind", CodeData(kKind)},
        {"name", PascalString(kName)},
        {"catg", PascalString(kCategory)},
        {entry_key, CString(kEntryPoint)},
        {"ePVR", U16Data({uint32_t(kPiPLVersionMajor), uint32_t(kPiPLVersionMinor)})},
        {"eSVR", U16Data({uint32_t(kApiVersionMajor), uint32_t(kApiVersionMinor)})},
        {"eVER", U32Data(kVersion)},
        {"eINF", U16Data({uint32_t(kInfoFlags)})},
        {"eGLO", U32Data(uint32_t(kOutFlags))},
        {"eGL2", U32Data(uint32_t(kOutFlags2))},
        {"eMNA", PascalString(kMatchName)},
        {"aeFL", U32Data(uint32_t(kReservedInfo))},
        {"eURL", PascalString(kSupportURL)},
    };

    Writer w;
    w.U16(1); // list version
    w.U32(0);
    w.U32(uint32_t(props.size()));
    // p is a copy, so padding leaves the const list untouched. A 5-character name becomes 6 bytes
    // and is padded to 8.
    for (Property p : props) {
        while (p.data.size() % 4) p.data.push_back(0);
        w.Code("8BIM");
        w.Code(p.key.c_str());
        w.U32(0); // property id
        // The recorded length is the padded size.
        w.U32(uint32_t(p.data.size()));
        w.Bytes(p.data);
    }
    return w.Take();
}

std::string ResourceScript(const std::string &pipl_file_name) {
    std::string escaped;
    for (char c : pipl_file_name) {
        // Backslashes and quotes are escaped because the name sits inside a quoted string, so a"b
        // becomes a\"b.
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "LANGUAGE 9, 1\n16000 PIPL \"" + escaped + "\"\n";
}

} // namespace pipl

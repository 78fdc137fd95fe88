// Reads a property list in the host's published layout, independently of the
// generator, so the test can check what it wrote.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pipl_test {

struct Property {
    std::string vendor; // four-character codes in reading order
    std::string key;
    uint32_t id = 0;
    std::vector<uint8_t> data; // as stored, padding included
};

struct PropertyList {
    uint16_t version = 0;
    uint32_t reserved = 0;
    std::vector<Property> properties;

    const Property &Find(const std::string &key) const;
};

// Throws std::runtime_error on anything malformed (short data, odd lengths, trailing bytes).
PropertyList Decode(const std::vector<uint8_t> &bytes);

uint16_t U16(const std::vector<uint8_t> &data, size_t offset = 0);
uint32_t U32(const std::vector<uint8_t> &data, size_t offset = 0);
std::string Code(const std::vector<uint8_t> &data);          // a four-character code
std::string PascalString(const std::vector<uint8_t> &data);  // checks the zero padding
std::string CString(const std::vector<uint8_t> &data);       // checks the zero padding

std::vector<uint8_t> ReadFile(const std::string &path);

} // namespace pipl_test

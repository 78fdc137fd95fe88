// Writes the effect's property list in the host's published layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pipl {

// The key of the code entry point property: "8664" for Windows x86-64,
// "mi64" for macOS x86-64.
std::vector<uint8_t> EncodeCorvanePiPL(const std::string &entry_key = "8664");

// A resource script line set that carries the binary file as resource
// type PIPL, id 16000, US English.
std::string ResourceScript(const std::string &pipl_file_name);

} // namespace pipl

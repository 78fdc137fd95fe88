// The effect's plug-in property list as the macOS build carries it, and the
// resource file (Contents/Resources/Corvane.rsrc) the host reads it from.
// Both are big-endian, as resources are on a Mac.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mac_bundle {

// The thirteen properties of the Windows library's list with the same values,
// all read from Corvane_PiPL.h as the announcement reads them, the macOS x86-64
// entry point ("mi64") in place of the Windows x86-64 one.
std::vector<uint8_t> MacPiPL();

// A resource file holding one resource of the given type and id.
std::vector<uint8_t> ResourceFile(const char (&type)[5], int16_t id, const std::vector<uint8_t> &data);

} // namespace mac_bundle

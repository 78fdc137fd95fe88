// Descriptors 0, 1 and 2 that the tool was started without. Left free, the
// next file opened (an input, an output being written, a driver's cache file)
// takes the number, and whatever the tool then writes as its standard output
// lands in that file.
#pragma once

namespace corvane_render {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. It is
// opened read-only, so writes to a closed standard output still fail and are
// reported as before. Call first thing, before any file is opened.
void HoldStandardDescriptors();

} // namespace corvane_render

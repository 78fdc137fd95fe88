// The Windows build opens no picture files and no driver cache of its own
// that could take a standard descriptor's place.
#include "StandardDescriptors.h"

namespace corvane_render {

void HoldStandardDescriptors() {}

} // namespace corvane_render

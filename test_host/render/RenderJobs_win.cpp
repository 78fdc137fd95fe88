// The Windows build reads and writes no picture files: Debian has no libpng or
// libjpeg for mingw-w64, and the careful file handling is POSIX. It describes
// the plug-in; its frames are rendered by the frame-set program.
#include "RenderJobs.h"

#include "UsageError.h"

namespace corvane_render {

Outcome RenderJobs(const Options &, const std::string &, std::ostream &) {
    throw UsageError("this Windows build of corvane-render renders no files; use --describe");
}

} // namespace corvane_render

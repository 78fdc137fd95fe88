// Writes the bundle's property list resource file: MakeMacPiPL <out.rsrc>
#include "MacPiPL.h"

#include <cstdio>
#include <exception>
#include <fstream>

// Exit codes are 2 for wrong usage, 1 for a failed write or a thrown exception, and 0 on success.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.rsrc>\n", argv[0]);
        return 2;
    }
    try {
        // The resource has type "PiPL" and id 16000, and holds the big-endian property list that
        // MacPiPL builds.
        const auto file = mac_bundle::ResourceFile("PiPL", 16000, mac_bundle::MacPiPL());
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
        // flush returns the stream, so its failure state also catches a failed open or a failed
        // write.
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

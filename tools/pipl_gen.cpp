// pipl_gen: writes the effect's property list.
//   pipl_gen --binary OUT.pipl [--entry-key 8664|mi64] [--rc OUT.rc]
#include "pipl/PiPL_Encode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int Usage(const std::string &problem) {
    std::cerr << "pipl_gen: " << problem
              << "\nusage: pipl_gen --binary OUT.pipl [--entry-key KEY] [--rc OUT.rc]\n";
    return 2;
}

std::string BaseName(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    // Splits on either separator, so both Windows and POSIX paths work. A path with no separator
    // is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char **argv) {
    std::string binary_path, rc_path, entry_key = "8664";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value() consumes the next argument by advancing i, so the loop skips it. It returns
        // false when the option is the last argument.
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (arg == "--binary") {
            if (!value(binary_path)) return Usage("--binary needs a path");
        } else if (arg == "--rc") {
            if (!value(rc_path)) return Usage("--rc needs a path");
        } else if (arg == "--entry-key") {
            if (!value(entry_key)) return Usage("--entry-key needs a value");
            // Checked here because the encoder accepts only four-character keys.
            if (entry_key.size() != 4) return Usage("--entry-key must be four characters");
        } else {
            return Usage("unknown option '" + arg + "'");
        }
    }
    // Repeating an option keeps its last value.
    if (binary_path.empty()) return Usage("--binary is required");

    const std::vector<uint8_t> bytes = pipl::EncodeCorvanePiPL(entry_key);
    std::ofstream out(binary_path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open or to write stays failed, so this one check reports either
    // problem.
    if (!out.flush()) {
        std::cerr << "pipl_gen: cannot write " << binary_path << "\n";
        return 1;
    }
    if (!rc_path.empty()) {
        std::ofstream rc(rc_path);
        // Only the binary's base name goes into the script; its directory is dropped.
        rc << pipl::ResourceScript(BaseName(binary_path));
        if (!rc.flush()) {
            std::cerr << "pipl_gen: cannot write " << rc_path << "\n";
            return 1;
        }
    }
    return 0;
}

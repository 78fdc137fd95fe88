/*
 * Lists the built library's defined dynamic symbols with nm and requires exactly the two entry
 * points, nothing more.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

// The dynamic symbols the library defines, as nm lists them.
TEST(PluginLibrary, ExportsExactlyTheTwoEntryPoints) {
    const std::string command = std::string("nm -D --defined-only '") + CORVANE_PLUGIN_PATH + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // Lines that do not split into three fields are skipped.
        if (fields >> address >> type >> name) symbols.insert(name);
    }
    // A zero status means nm ran and exited without error, so an empty set cannot pass unnoticed.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(symbols, (std::set<std::string>{"EffectMain", "PluginDataEntryFunction2"}));
}

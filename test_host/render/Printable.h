// Text that may hold bytes from a file or a file name, made safe for a terminal.
#pragma once

#include <string>

namespace corvane_render {

// Valid UTF-8 without control characters passes unchanged; control characters
// (C0, DEL, C1) and bytes that are not UTF-8 become \xHH, so no escape sequence
// reaches the terminal and the text stays on one line.
std::string Printable(const std::string &text);

} // namespace corvane_render

// File names as marlith-report shows them, so that a name holding ESC, BEL or a line
// break cannot act on the terminal or break a line apart.
#pragma once

#include <string>
#include <string_view>

namespace marlith::cli {

// For the terminal form and standard error: UTF-8 as the name holds it where it is
// well-formed, every other byte through DisplayChar, as the report's bytes; controls
// as their control pictures, C1 controls as U+FFFD.
std::string TerminalName(std::string_view name);

// For --raw, whose output is 8-bit: the name's bytes, with a '?' for each control.
std::string RawName(std::string_view name);

} // namespace marlith::cli

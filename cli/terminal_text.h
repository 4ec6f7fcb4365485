// The report as a terminal should show it.
#pragma once

#include <string>
#include <string_view>

namespace marlith {

// Converts the 8-bit report to UTF-8 with LF line ends. Control characters that
// came from the file (a chunk ID may hold any byte) are shown as visible symbols,
// so a hostile file cannot send escape sequences to the terminal.
std::string TerminalText(std::string_view report);

} // namespace marlith

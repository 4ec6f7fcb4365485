// How the front ends show a byte of the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlith {

// Windows-1252 to Unicode, with the bytes a terminal or text box would act on made
// visible: C0 controls (CR and LF among them) and DEL as their control pictures, the
// five codes Windows-1252 leaves undefined as U+FFFD. Only the engine's own line
// ends break report lines; a control byte inside a line came from the file.
char32_t DisplayChar(std::uint8_t byte);

// A file's name as the front ends show it, so that a name holding ESC, BEL or a line
// break can neither act on a terminal nor break a line apart: UTF-8 as the name holds
// it where it is well-formed, every other byte through DisplayChar, as the report's
// bytes; controls as their control pictures, C1 controls as U+FFFD.
std::string ShownName(std::string_view name);

} // namespace marlith

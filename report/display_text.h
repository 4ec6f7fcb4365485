// How the front ends show a byte of the report.
#pragma once

#include <cstdint>

namespace marlith {

// Windows-1252 to Unicode, with the bytes a terminal or text box would act on made
// visible: C0 controls (CR and LF among them) and DEL as their control pictures, the
// five codes Windows-1252 leaves undefined as U+FFFD. Only the engine's own line
// ends break report lines; a control byte inside a line came from the file.
char32_t DisplayChar(std::uint8_t byte);

} // namespace marlith

// The report's 8-bit characters as Unicode code points.
#pragma once

#include <cstdint>

namespace marlith {

// Windows-1252: Latin-1 but for 0x80 to 0x9F, where the five codes the code page
// leaves undefined keep their own value, as Windows converts them.
char32_t Windows1252ToUnicode(std::uint8_t byte);

} // namespace marlith

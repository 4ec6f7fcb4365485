// Stand-in until report/display_text.h lands: the report's byte as shown.
#pragma once

#include <cstdint>

#include "report/windows1252.h"

namespace marlith {

inline char32_t DisplayChar(std::uint8_t byte) {
    char32_t c = Windows1252ToUnicode(byte);
    if (c < 0x20) return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c >= 0x80 && c <= 0x9F) return 0xFFFD;
    return c;
}

} // namespace marlith

#include "report/display_text.h"

#include "core/text/windows1252.h"

namespace marlith {

char32_t DisplayChar(std::uint8_t byte) {
    constexpr char32_t ControlPictures = 0x2400;
    constexpr char32_t DeletePicture = 0x2421;
    constexpr char32_t Replacement = 0xFFFD;
    if (byte < 0x20) return ControlPictures + byte;
    if (byte == 0x7F) return DeletePicture;
    char32_t c = Windows1252ToUnicode(byte);
    // Undefined in Windows-1252, these keep their C1 control value.
    if (c >= 0x80 && c <= 0x9F) return Replacement;
    return c;
}

} // namespace marlith

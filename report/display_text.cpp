/*
 * Maps report bytes and file names to text that a terminal shows without acting on it. DisplayChar
 * handles one byte. ShownName walks a name, keeping well-formed multi-byte UTF-8 and passing every
 * other byte to DisplayChar.
 */
#include "report/display_text.h"

#include "core/text/utf8.h"
#include "core/text/windows1252.h"

namespace marlith {

char32_t DisplayChar(std::uint8_t byte) {
    constexpr char32_t ControlPictures = 0x2400;
    constexpr char32_t DeletePicture = 0x2421;
    constexpr char32_t Replacement = 0xFFFD;
    // Byte 0x0A becomes U+240A, the control picture for line feed.
    if (byte < 0x20) return ControlPictures + byte;
    if (byte == 0x7F) return DeletePicture;
    char32_t c = Windows1252ToUnicode(byte);
    // Undefined in Windows-1252, these keep their C1 control value.
    if (c >= 0x80 && c <= 0x9F) return Replacement;
    return c;
}

std::string ShownName(std::string_view name) {
    std::string shown;
    while (!name.empty()) {
        Utf8Step step = DecodeUtf8(name);
        if (step.wellFormed && step.length > 1) {
            if (IsC1Control(step.codePoint)) {
                AppendUtf8(shown, ReplacementChar);
            } else {
                shown.append(name.substr(0, step.length));
            }
            name.remove_prefix(step.length);
        } else {
            // A lone byte, whether ASCII or malformed, is shown as its Windows-1252 character.
            AppendUtf8(shown, DisplayChar(static_cast<std::uint8_t>(name[0])));
            name.remove_prefix(1);
        }
    }
    return shown;
}

} // namespace marlith

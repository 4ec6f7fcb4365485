/*
 * Builds hex text from the digit tables in hex.h.
 */
#include "core/text/hex.h"

namespace marlith {

std::string LowerHexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) AppendHexByte(text, byte, LowerHexDigits);
    return text;
}

std::string UpperHexNumber(std::uint16_t value) {
    std::string text;
    // The do-while gives "0" for 0; digits are prepended, so 0xFE gives "E" and then "FE".
    do {
        text.insert(text.begin(), UpperHexDigits[value % 16]);
        value /= 16;
    } while (value > 0);
    return text;
}

} // namespace marlith

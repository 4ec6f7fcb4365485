/*
 * Validates and decodes UTF-8 one sequence at a time: DecodeUtf8 narrows the allowed range of the
 * first continuation byte according to the lead byte, and IsValidUtf8 walks a buffer by each
 * decoded length.
 */
#include "core/text/utf8.h"

#include <cstdint>

namespace marlith {

Utf8Step DecodeUtf8(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(0);
    if (lead < 0x80) return {1, true, false, lead};

    // The length and the range of the first continuation byte follow from the lead
    // byte; every later continuation byte is 80..BF.
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t value = 0;
    // C0 and C1 would only start overlong forms, and F5 to FF lie past U+10FFFF, so these fall to
    // the one-byte failure.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong below
        if (lead == 0xED) high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // overlong below
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF above
    } else {
        return {1, false, false, 0};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Running out inside a sequence reports the i bytes taken as cut short, which tells a
        // truncated end from a bad byte.
        if (i == text.size()) return {i, false, true, 0};
        std::uint8_t b = byte(i);
        if (b < low || b > high) return {i, false, false, 0};
        value = value << 6 | (b & 0x3F);
        // Only the first continuation byte has narrowed bounds: E0 A0 80 decodes to U+0800, while
        // E0 9F fails as overlong.
        low = 0x80;
        high = 0xBF;
    }
    return {length, true, false, value};
}

bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        if (static_cast<std::uint8_t>(text[0]) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        Utf8Step step = DecodeUtf8(text);
        if (!step.wellFormed) return false;
        text.remove_prefix(step.length);
    }
    return true;
}

} // namespace marlith

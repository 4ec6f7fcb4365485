#include "structure/text.h"

namespace marlith::structure {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, std::uint32_t byte) {
    out += "\\x";
    out += HexDigits[(byte >> 4) & 0xF];
    out += HexDigits[byte & 0xF];
}

// The length of the valid UTF-8 sequence at the start of `text` and its code point,
// or 0 when it is not one (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    return length;
}

} // namespace

std::string GroupedNumber(std::uint64_t value) {
    std::string digits = std::to_string(value);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string IdText(FourCC id) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t byte = id.Byte(i);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            AppendEscaped(text, byte);
        }
    }
    return text;
}

std::string SafeText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t codePoint = 0;
        std::size_t length = Utf8Sequence(text, codePoint);
        if (length == 0) {
            safe += "\xEF\xBF\xBD";
            length = 1;
        } else if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
            AppendEscaped(safe, codePoint);
        } else {
            safe.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return safe;
}

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t codePoint = 0;
        std::size_t length = Utf8Sequence(text, codePoint);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            length = 1;
        } else {
            valid.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return valid;
}

} // namespace marlith::structure

#include "structure/text.h"

#include "core/text/hex.h"
#include "core/text/utf8.h"

namespace marlith::structure {

namespace {

void AppendEscaped(std::string& out, std::uint32_t byte) {
    out += "\\x";
    AppendHexByte(out, static_cast<std::uint8_t>(byte), UpperHexDigits);
}

// The length of the well-formed UTF-8 sequence at the start of `text`, with its code
// point; 0 when it is ill-formed, so that each byte of it is replaced on its own.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
    Utf8Step step = DecodeUtf8(text);
    codePoint = step.codePoint;
    return step.wellFormed ? step.length : 0;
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

std::string ByteCount(std::uint64_t count) { return GroupedNumber(count) + (count == 1 ? " byte" : " bytes"); }

std::string ChunkIdText(FourCC id) {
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
        char32_t codePoint = 0;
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
        char32_t codePoint = 0;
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

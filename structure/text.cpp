/*
 * Renders numbers, chunk IDs and file texts the same way for messages, tree and JSON. Utf8Sequence
 * reports an ill-formed sequence as length 0, which callers turn into one U+FFFD per byte;
 * UnsafeJsonCharacter finds DEL, C1 and U+2028/U+2029, which JSON allows raw but are escaped here.
 * The JSON text writer expects valid UTF-8, so ValidUtf8 runs first.
 */
#include "structure/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "core/text/hex.h"
#include "core/text/utf8.h"
#include "structure/decimal_text.h"

namespace marlith::structure {

namespace {

void AppendEscaped(std::string& out, std::uint32_t byte) {
    out += "\\x";
    AppendHexByte(out, static_cast<std::uint8_t>(byte), UpperHexDigits);
}

// \uXXXX, upper-case digits as RapidJSON writes them.
void AppendJsonEscape(std::string& out, char32_t codePoint) {
    out += "\\u";
    // Only the low 16 bits are written, which is enough: every code point passed here is at most
    // U+2029.
    AppendHexByte(out, static_cast<std::uint8_t>(codePoint >> 8), UpperHexDigits);
    AppendHexByte(out, static_cast<std::uint8_t>(codePoint), UpperHexDigits);
}

// The letter of JSON's short escape of a C0 control ('n' for a line feed), or 0.
char ShortJsonEscape(unsigned char byte) {
    switch (byte) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
    }
}

// The length of the character at the start of `text` (valid UTF-8) that JSON allows
// raw and the structure view escapes, with its code point; 0 for any other.
std::size_t UnsafeJsonCharacter(std::string_view text, char32_t& codePoint) {
    auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) == 0x7F) {
        codePoint = 0x7F;
        return 1;
    }
    // C1 controls U+0080-U+009F are encoded C2 80 to C2 9F, so the second byte is the code point
    // itself.
    if (byte(0) == 0xC2 && text.size() >= 2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
        codePoint = byte(1);
        return 2;
    }
    if (byte(0) == 0xE2 && text.size() >= 3 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) {
        // E2 80 A8 and E2 80 A9 encode U+2028 and U+2029; the last byte's low six bits give 0x28
        // or 0x29.
        codePoint = 0x2000 | (byte(2) & 0x3F);
        return 3;
    }
    return 0;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, with its code
// point; 0 when it is ill-formed, so that each byte of it is replaced on its own.
std::size_t Utf8Sequence(std::string_view text, char32_t& codePoint) {
    Utf8Step step = DecodeUtf8(text);
    codePoint = step.codePoint;
    // A zero length tells the caller to replace one byte and try again at the next.
    return step.wellFormed ? step.length : 0;
}

} // namespace

void AppendGroupedNumber(std::string& out, std::uint64_t value) {
    std::array<char, MaxGroupedDigits> text;
    // Digits are formatted into a stack buffer first, then appended as a pointer range.
    out.append(text.data(), GroupedDigits(text.data(), value));
}

std::string GroupedNumber(std::uint64_t value) {
    std::string grouped;
    AppendGroupedNumber(grouped, value);
    return grouped;
}

std::string ByteCount(std::uint64_t count) { return GroupedNumber(count) + (count == 1 ? " byte" : " bytes"); }

char* ChunkIdChars(char* at, FourCC id) {
    // The backslash is escaped so that a literal \x in an ID cannot be mistaken for an escaped
    // byte.
    auto plain = [](std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; };
    if (plain(id.Byte(0)) && plain(id.Byte(1)) && plain(id.Byte(2)) && plain(id.Byte(3))) {
        std::memcpy(at, id.Chars().data(), 4); // most IDs: as they stand
        return at + 4;
    }
    // At worst each of the four bytes becomes four characters, which is MaxChunkIdChars.
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t byte = id.Byte(i);
        if (plain(byte)) {
            *at++ = static_cast<char>(byte);
            continue;
        }
        *at++ = '\\';
        *at++ = 'x';
        *at++ = UpperHexDigits[byte >> 4];
        *at++ = UpperHexDigits[byte & 0xF];
    }
    return at;
}

std::string ChunkIdText(FourCC id) {
    std::array<char, MaxChunkIdChars> text;
    return std::string(text.data(), ChunkIdChars(text.data(), id));
}

std::string SafeText(std::string_view text) {
    // Most texts are printable ASCII, and stay as they are.
    if (IsPrintableAscii(text)) return std::string(text);
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        char32_t codePoint = 0;
        std::size_t length = Utf8Sequence(text, codePoint);
        if (length == 0) {
            // Each rejected byte gets its own replacement, and the scan moves on by one byte.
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

bool HasUnsafeJsonCharacter(std::string_view text) {
    char32_t codePoint = 0;
    // Tries every byte offset; a continuation byte never equals the lead bytes tested, so only
    // whole characters match.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (UnsafeJsonCharacter(text.substr(i), codePoint) != 0) return true;
    }
    return false;
}

std::string JsonStringOfText(std::string_view text) {
    std::string json = "\"";
    json.reserve(text.size() + 2);
    while (!text.empty()) {
        auto byte = static_cast<unsigned char>(text[0]);
        char32_t codePoint = 0;
        // Tested before the other branches, which would otherwise copy DEL and these multibyte
        // characters raw.
        std::size_t length = UnsafeJsonCharacter(text, codePoint);
        if (length != 0) {
            AppendJsonEscape(json, codePoint);
        } else if (byte == '"' || byte == '\\') {
            json += '\\';
            json += static_cast<char>(byte);
        } else if (byte < 0x20) {
            if (char letter = ShortJsonEscape(byte)) {
                json += '\\';
                json += letter;
            } else {
                AppendJsonEscape(json, byte);
            }
        } else {
            json += static_cast<char>(byte);
        }
        text.remove_prefix(length != 0 ? length : 1);
    }
    json += '"';
    return json;
}

std::string JsonStringOfBytes(std::string_view bytes) {
    std::string json = "\"";
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            json += c;
        } else {
            AppendJsonEscape(json, byte);
        }
    }
    json += '"';
    return json;
}

} // namespace marlith::structure

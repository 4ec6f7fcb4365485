// Reading and writing UTF-8: one decoder for everything that walks UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace marlith {

struct Utf8Step {
    std::size_t length;   // bytes taken: the sequence, or the ill-formed bytes to replace
    bool wellFormed;
    bool cutShort;        // ill-formed only because the text ended inside the sequence
    char32_t codePoint;   // when well-formed
};

// The sequence at the start of `text` (not empty), as RFC 3629 allows it: no overlong
// forms, no surrogates, nothing past U+10FFFF. An ill-formed start is taken with the
// continuation bytes that could still have belonged to it, to become one U+FFFD.
Utf8Step DecodeUtf8(std::string_view text);

// True when all of `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::span<const std::uint8_t> bytes);

// Writes the code point `c` (at most U+10FFFF) as UTF-8 at `out`; returns the end of
// what was written, at most 4 bytes on.
inline char* EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

inline void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, EncodeUtf8(c, bytes));
}

inline constexpr char32_t ReplacementChar = 0xFFFD;

// C1 controls: well-formed UTF-8, yet a terminal may act on them (U+009B starts an
// escape sequence on some).
constexpr bool IsC1Control(char32_t c) { return c >= 0x80 && c <= 0x9F; }

} // namespace marlith

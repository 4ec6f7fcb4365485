#include "structure/fields/text_encoding.h"

#include <iconv.h>

#include "core/text/windows1252.h"

namespace marlith::structure {

namespace {

constexpr std::uint16_t CodePageUtf8 = 65001;
constexpr std::uint16_t CodePageWindows1252 = 1252;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromWindows1252(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t byte : bytes) AppendUtf8(out, Windows1252ToUnicode(byte));
    return out;
}

// Through the C library's converter; nullopt when it does not know the code page or
// the bytes do not fit it.
std::optional<std::string> FromCodePage(std::span<const std::uint8_t> bytes, std::uint16_t codePage) {
    std::string name = "CP" + std::to_string(codePage);
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes.begin(), bytes.end());
    std::string out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::uint8_t lead = bytes[i];
        std::size_t length;
        char32_t c;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

DecodedText DecodeText(std::span<const std::uint8_t> bytes, std::optional<std::uint16_t> codePage) {
    if (codePage && *codePage != 0) {
        if (*codePage == CodePageUtf8 && IsValidUtf8(bytes)) return {std::string(bytes.begin(), bytes.end()), "UTF-8"};
        if (*codePage == CodePageWindows1252) return {FromWindows1252(bytes), "Windows-1252"};
        if (std::optional<std::string> text = FromCodePage(bytes, *codePage)) {
            return {std::move(*text), "CP" + std::to_string(*codePage)};
        }
    }
    if (IsValidUtf8(bytes)) return {std::string(bytes.begin(), bytes.end()), "UTF-8"};
    return {FromWindows1252(bytes), "Windows-1252"};
}

} // namespace marlith::structure

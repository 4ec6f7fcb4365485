#include "structure/fields/text_encoding.h"

#include <iconv.h>

#include "core/text/utf8.h"
#include "core/text/windows1252.h"

namespace marlith::structure {

namespace {

constexpr std::uint16_t CodePageUtf8 = 65001;
constexpr std::uint16_t CodePageWindows1252 = 1252;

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

#include "structure/fields/text_encoding.h"

#include <iconv.h>

#include "core/text/utf8.h"
#include "core/text/windows1252.h"

namespace marlith::structure {

namespace {

constexpr std::uint16_t CodePageUtf8 = 65001;
constexpr std::uint16_t CodePageWindows1252 = 1252;

// Bytes that are already UTF-8, copied whole.
std::string AsText(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string FromWindows1252(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t byte : bytes) AppendUtf8(out, Windows1252ToUnicode(byte));
    return out;
}

// The C library's converter from one code page, opened once per thread for the code
// page asked for last: a file names one, and opening a converter costs more than most
// texts it converts.
class CodePageConverter {
public:
    CodePageConverter() = default;
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;
    ~CodePageConverter() { Close(); }

    // The converter from `codePage` to UTF-8, in its initial state; nullopt when the
    // C library does not know the code page.
    std::optional<iconv_t> For(std::uint16_t codePage) {
        if (codePage != codePage_) {
            Close();
            std::string name = "CP" + std::to_string(codePage);
            converter_ = iconv_open("UTF-8", name.c_str());
            codePage_ = codePage;
        }
        if (converter_ == Failed()) return std::nullopt;
        iconv(converter_, nullptr, nullptr, nullptr, nullptr); // a failed text may leave a shift state
        return converter_;
    }

private:
    static iconv_t Failed() { return reinterpret_cast<iconv_t>(-1); }
    void Close() {
        if (converter_ != Failed()) iconv_close(converter_);
        converter_ = Failed();
    }

    std::uint16_t codePage_ = 0; // 0: none opened
    iconv_t converter_ = Failed();
};

// Through the C library's converter; nullopt when it does not know the code page or
// the bytes do not fit it.
std::optional<std::string> FromCodePage(std::span<const std::uint8_t> bytes, std::uint16_t codePage) {
    thread_local CodePageConverter converters;
    std::optional<iconv_t> converter = converters.For(codePage);
    if (!converter) return std::nullopt;
    if (bytes.empty()) return std::string();
    // iconv reads its input through a pointer to non-const; it does not write there.
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    std::string out(bytes.size() * 4 + 4, '\0');
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = iconv(*converter, &inPtr, &inLeft, &outPtr, &outLeft);
    if (result == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::optional<std::string_view> TextAsItStands(std::span<const std::uint8_t> bytes,
                                               std::optional<std::uint16_t> codePage) {
    bool utf8Named = !codePage || *codePage == 0 || *codePage == CodePageUtf8;
    if (!utf8Named || !IsValidUtf8(bytes)) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

DecodedText DecodeText(std::span<const std::uint8_t> bytes, std::optional<std::uint16_t> codePage) {
    if (std::optional<std::string_view> text = TextAsItStands(bytes, codePage)) {
        return {std::string(*text), std::string(Utf8Encoding)};
    }
    if (codePage && *codePage != 0) {
        if (*codePage == CodePageWindows1252) return {FromWindows1252(bytes), "Windows-1252"};
        if (std::optional<std::string> text = FromCodePage(bytes, *codePage)) {
            return {std::move(*text), "CP" + std::to_string(*codePage)};
        }
    }
    // A code page the C library does not know, or that the bytes do not fit.
    if (IsValidUtf8(bytes)) return {AsText(bytes), std::string(Utf8Encoding)};
    return {FromWindows1252(bytes), "Windows-1252"};
}

} // namespace marlith::structure

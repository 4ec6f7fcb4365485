// Texts from files as UTF-8: valid UTF-8 stays as it is, anything else is read as
// Windows-1252, unless a CSET chunk named the code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "structure/fields/body_reader.h"
#include "structure/fields/field_values.h"

namespace marlith::structure {

struct DecodedText {
    std::string text;     // UTF-8
    std::string encoding; // "UTF-8", "Windows-1252", or "CP" and the code page
};

// `codePage`: a Windows code page from CSET; 0 or nullopt means none named.
DecodedText DecodeText(std::span<const std::uint8_t> bytes, std::optional<std::uint16_t> codePage = std::nullopt);

// The bytes themselves, when they are what DecodeText gives: valid UTF-8, and no code
// page named but UTF-8's. Most texts are, and need no copy made of them.
std::optional<std::string_view> TextAsItStands(std::span<const std::uint8_t> bytes,
                                               std::optional<std::uint16_t> codePage = std::nullopt);
// DecodedText::encoding of those.
constexpr std::string_view Utf8Encoding = "UTF-8";

// The text alone, for fields whose encoding is not worth a field of its own.
inline std::string Utf8Text(std::span<const std::uint8_t> bytes) { return DecodeText(bytes).text; }

// A text field of `size` bytes at the reader's position, as UTF-8 (bext, cart).
inline Field FixedTextField(BodyReader& body, FieldName name, std::uint64_t size) {
    return Text(name, Utf8Text(body.FixedText(size)));
}

} // namespace marlith::structure

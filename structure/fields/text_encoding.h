// Texts from files as UTF-8: valid UTF-8 stays as it is, anything else is read as
// Windows-1252, unless a CSET chunk named the code page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "structure/fields/body_reader.h"
#include "structure/fields/field_values.h"

namespace marlith::structure {

struct DecodedText {
    std::string text;     // UTF-8
    std::string encoding; // "UTF-8", "Windows-1252", or "CP" and the code page
};

// `codePage`: a Windows code page from CSET; 0 or nullopt means none named.
DecodedText DecodeText(std::span<const std::uint8_t> bytes, std::optional<std::uint16_t> codePage = std::nullopt);

// The text alone, for fields whose encoding is not worth a field of its own.
inline std::string Utf8Text(std::span<const std::uint8_t> bytes) { return DecodeText(bytes).text; }

// A text field of `size` bytes at the reader's position, as UTF-8 (bext, cart).
inline Field FixedTextField(BodyReader& body, FieldName name, std::uint64_t size) {
    return Text(name, Utf8Text(body.FixedText(size)));
}

} // namespace marlith::structure

// GUIDs as text, and the wave sub-format GUIDs that name a format tag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace marlith {

inline constexpr std::size_t GuidSize = 16;

// 16 bytes as they stand in a file, as "00000001-0000-0010-8000-00aa00389b71": lower
// case, no braces, the first three groups read little-endian.
std::string GuidText(const std::uint8_t* bytes);

// The families of sub-format GUIDs: a format tag in the first two bytes, then a fixed
// tail of 14 bytes.
enum class SubFormatFamily {
    Other,
    Standard,   // KSDATAFORMAT_SUBTYPE_*: {0000TTTT-0000-0010-8000-00aa00389b71}
    AmbisonicB, // {0000TTTT-0721-11d3-8644-c8c1ca000000}
};

struct SubFormat {
    SubFormatFamily family;
    std::uint16_t tag; // the first two bytes, whatever the family

    // The format tag whose data this sub-format's is: a standard GUID's tag, and
    // Ambisonic B-format's PCM and IEEE float; nothing for the others.
    std::optional<std::uint16_t> DataTag() const;
};

SubFormat ClassifySubFormat(const std::uint8_t* guid);

// The standard sub-format GUID (KSDATAFORMAT_SUBTYPE_*) of the format `tag`.
std::array<std::uint8_t, GuidSize> StandardSubFormat(std::uint16_t tag);

} // namespace marlith

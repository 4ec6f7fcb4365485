/*
 * Turns 16 GUID bytes into text and sorts wave sub-format GUIDs by comparing the 14 bytes after
 * the format tag with two fixed tails. StandardSubFormat builds the reverse, a tag followed by the
 * standard tail, so ClassifySubFormat of its result gives Standard with the same tag.
 */
#include "core/text/guid.h"

#include <algorithm>
#include <array>

#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "core/text/hex.h"

namespace marlith {

namespace {

constexpr std::array<std::uint8_t, 14> StandardTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::array<std::uint8_t, 14> AmbisonicBTail = {0x00, 0x00, 0x21, 0x07, 0xD3, 0x11, 0x86,
                                                         0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};

// Byte offsets in the order they are shown; the first three groups are stored
// little-endian, the last two in file order. -1 marks a group separator.
constexpr int ShownOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};

} // namespace

std::string GuidText(const std::uint8_t* bytes) {
    std::string text;
    text.reserve(36);
    // Sixteen offsets and four separators give the 36 characters reserved above: 32 digits and 4
    // dashes.
    for (int offset : ShownOrder) {
        if (offset < 0) {
            text += '-';
        } else {
            AppendHexByte(text, bytes[offset], LowerHexDigits);
        }
    }
    return text;
}

std::optional<std::uint16_t> SubFormat::DataTag() const {
    // Any tag with the standard tail passes through; with the Ambisonic B tail only PCM and IEEE
    // float do, so tag 0x0055 there gives nothing.
    if (family == SubFormatFamily::Standard) return tag;
    bool ambisonicData = family == SubFormatFamily::AmbisonicB &&
                         (tag == layouts::wave::FormatPcm || tag == layouts::wave::FormatIeeeFloat);
    return ambisonicData ? std::optional(tag) : std::nullopt;
}

std::array<std::uint8_t, GuidSize> StandardSubFormat(std::uint16_t tag) {
    // Tag 0x0055 fills bytes 0 and 1 as 0x55, 0x00, low byte first, as LittleU16 reads it back;
    // the tail is then copied over bytes 2 to 15.
    std::array<std::uint8_t, GuidSize> guid{static_cast<std::uint8_t>(tag & 0xFF), static_cast<std::uint8_t>(tag >> 8)};
    std::copy(StandardTail.begin(), StandardTail.end(), guid.begin() + 2);
    return guid;
}

// The caller must supply 16 readable bytes, since the tail comparisons read up to guid[15].
SubFormat ClassifySubFormat(const std::uint8_t* guid) {
    std::uint16_t tag = LittleU16(guid);
    if (std::equal(StandardTail.begin(), StandardTail.end(), guid + 2)) return {SubFormatFamily::Standard, tag};
    if (std::equal(AmbisonicBTail.begin(), AmbisonicBTail.end(), guid + 2)) return {SubFormatFamily::AmbisonicB, tag};
    return {SubFormatFamily::Other, tag};
}

} // namespace marlith

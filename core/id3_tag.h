// The start of an ID3 tag, which MP3 taggers also append to WAVE files: "ID3" opens
// version 2, "TAG" version 1. RIFF readers skip it.
#pragma once

#include <cstdint>
#include <span>

namespace marlith {

inline bool StartsId3Tag(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3) return false;
    return (bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') || (bytes[0] == 'T' && bytes[1] == 'A' && bytes[2] == 'G');
}

} // namespace marlith

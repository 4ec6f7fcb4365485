// IDs one byte off those of a WAVE form's fmt and data: damage, where the form lacks
// the chunk, that the walk reports and repair undoes.
#pragma once

#include <cstdint>
#include <optional>

#include "core/four_cc.h"

namespace marlith::structure {

// Bits in which two IDs differ: one byte off when they are all in one byte.
constexpr bool OneByteOff(std::uint32_t differing) {
    return differing != 0 && ((differing & 0xFFu) == differing || (differing & 0xFF00u) == differing ||
                              (differing & 0xFF0000u) == differing || (differing & 0xFF000000u) == differing);
}

// Two IDs one byte apart share their first two bytes or their last two: a test that
// turns most IDs away at once.
constexpr bool SharesAHalf(std::uint32_t differing) {
    return (differing & 0xFFFFu) == 0 || (differing & 0xFFFF0000u) == 0;
}

// The ID of fmt or data that `id` is one byte off, or nothing.
constexpr std::optional<FourCC> WaveIdOneByteOff(FourCC id) {
    for (FourCC known : {FourCC("fmt "), FourCC("data")}) {
        if (OneByteOff(id.Key() ^ known.Key())) return known;
    }
    return std::nullopt;
}

} // namespace marlith::structure

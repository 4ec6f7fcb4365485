// Little-endian integers and floats from bytes, assembled with shifts so that neither
// the host's byte order nor alignment matters. The caller has checked the bytes are there.
#pragma once

#include <bit>
#include <cstdint>

#include "core/four_cc.h"

namespace marlith {

constexpr std::uint16_t LittleU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::uint32_t LittleU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

constexpr std::uint64_t LittleU64(const std::uint8_t* bytes) {
    return static_cast<std::uint64_t>(LittleU32(bytes)) | static_cast<std::uint64_t>(LittleU32(bytes + 4)) << 32;
}

constexpr std::int16_t LittleI16(const std::uint8_t* bytes) { return static_cast<std::int16_t>(LittleU16(bytes)); }
constexpr std::int32_t LittleI32(const std::uint8_t* bytes) { return static_cast<std::int32_t>(LittleU32(bytes)); }
constexpr float LittleF32(const std::uint8_t* bytes) { return std::bit_cast<float>(LittleU32(bytes)); }

// Four bytes as a chunk ID or type.
constexpr FourCC IdAt(const std::uint8_t* bytes) { return FourCC::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]); }

} // namespace marlith

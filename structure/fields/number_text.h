// Times, GUIDs and hex as fields show them to people (counts: GroupedNumber, text.h).
#pragma once

#include <cstdint>
#include <string>

namespace marlith::structure {

// A count of frames at `sampleRate` as "HH:MM:SS.mmm" (hours grow past 99 as needed).
std::string TimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate);

// 16 bytes as a GUID in its usual text form, the first three groups little-endian.
std::string GuidText(const std::uint8_t* bytes);

// Bytes as lower-case hex digits.
std::string HexText(const std::uint8_t* bytes, std::size_t count);

} // namespace marlith::structure

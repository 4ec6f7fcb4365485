// Times as fields show them to people (counts: GroupedNumber, text.h).
#pragma once

#include <cstdint>
#include <string>

namespace marlith::structure {

// A count of frames at `sampleRate` as "HH:MM:SS.mmm" (hours grow past 99 as needed).
std::string TimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate);

// The same as the tree shows it, "h:mm:ss.mmm": the hours without a leading zero
// ("0:00:01.500", "9:19:14.432", "312:00:00.000").
std::string ClockTimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate);

} // namespace marlith::structure

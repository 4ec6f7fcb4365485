#include "structure/fields/number_text.h"

#include <cstdio>

namespace marlith::structure {

namespace {

// Milliseconds are cut, not rounded: a time never shows a frame not yet reached.
std::string FramesAsTime(std::uint64_t frames, std::uint32_t sampleRate, const char* format) {
    if (sampleRate == 0) return {};
    std::uint64_t seconds = frames / sampleRate;
    // The remainder is below the rate, so its product with 1000 cannot overflow.
    std::uint64_t millis = (frames % sampleRate) * 1000 / sampleRate;
    char text[48];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60),
                  static_cast<unsigned long long>(millis));
    return text;
}

} // namespace

std::string TimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate) {
    return FramesAsTime(frames, sampleRate, "%02llu:%02llu:%02llu.%03llu");
}

std::string ClockTimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate) {
    return FramesAsTime(frames, sampleRate, "%llu:%02llu:%02llu.%03llu");
}

} // namespace marlith::structure

#include "structure/fields/number_text.h"

#include <cstdio>

namespace marlith::structure {

std::string TimeOfFrames(std::uint64_t frames, std::uint32_t sampleRate) {
    if (sampleRate == 0) return {};
    std::uint64_t seconds = frames / sampleRate;
    // The remainder is below the rate, so its product with 1000 cannot overflow.
    std::uint64_t millis = (frames % sampleRate) * 1000 / sampleRate;
    char text[48];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60), static_cast<unsigned long long>(millis));
    return text;
}

} // namespace marlith::structure

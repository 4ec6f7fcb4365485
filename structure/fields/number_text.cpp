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

std::string GuidText(const std::uint8_t* b) {
    char text[40];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

std::string HexText(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += Digits[bytes[i] >> 4];
        out += Digits[bytes[i] & 0xF];
    }
    return out;
}

} // namespace marlith::structure

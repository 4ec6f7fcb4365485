// The speaker positions of WAVEFORMATEXTENSIBLE's dwChannelMask, bit 0 first: the names
// the format's header gives them, and the short ones people write (FL, FR, LFE...).
#pragma once

#include <array>
#include <string_view>

namespace marlith::structure {

struct Speaker {
    std::string_view name;      // SPEAKER_FRONT_LEFT
    std::string_view shortName; // FL
};

inline constexpr std::array<Speaker, 18> Speakers = {{
    {"SPEAKER_FRONT_LEFT", "FL"},
    {"SPEAKER_FRONT_RIGHT", "FR"},
    {"SPEAKER_FRONT_CENTER", "FC"},
    {"SPEAKER_LOW_FREQUENCY", "LFE"},
    {"SPEAKER_BACK_LEFT", "BL"},
    {"SPEAKER_BACK_RIGHT", "BR"},
    {"SPEAKER_FRONT_LEFT_OF_CENTER", "FLC"},
    {"SPEAKER_FRONT_RIGHT_OF_CENTER", "FRC"},
    {"SPEAKER_BACK_CENTER", "BC"},
    {"SPEAKER_SIDE_LEFT", "SL"},
    {"SPEAKER_SIDE_RIGHT", "SR"},
    {"SPEAKER_TOP_CENTER", "TC"},
    {"SPEAKER_TOP_FRONT_LEFT", "TFL"},
    {"SPEAKER_TOP_FRONT_CENTER", "TFC"},
    {"SPEAKER_TOP_FRONT_RIGHT", "TFR"},
    {"SPEAKER_TOP_BACK_LEFT", "TBL"},
    {"SPEAKER_TOP_BACK_CENTER", "TBC"},
    {"SPEAKER_TOP_BACK_RIGHT", "TBR"},
}};

// Bit 31 of the mask: every speaker the device has.
inline constexpr Speaker AllSpeakers = {"SPEAKER_ALL", "ALL"};

} // namespace marlith::structure

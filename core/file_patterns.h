// The names of the files Marlith reads: what the window lists unless asked for every
// file, and what batch runs take from the directories they walk.
#pragma once

#include <string_view>

namespace marlith {

// Wildcard patterns, ';' between them: '*' any run of characters, '?' any one.
// The window's list.
inline constexpr std::string_view RiffFilePattern = "*.wav;*.dls;*.ak?;*.sf2";
// What -r takes from a directory: the window's list and the other names RIFF sound
// files go by (SoundFont 3, RF64, BW64, Ambisonic WAVE).
inline constexpr std::string_view BatchFilePattern = "*.wav;*.dls;*.ak?;*.sf2;*.sf3;*.rf64;*.bw64;*.amb";

// True when `fileName` matches one of the patterns of `patterns`, ASCII letters in
// any case.
bool MatchesFilePattern(std::string_view patterns, std::string_view fileName);

} // namespace marlith

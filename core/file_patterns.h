// The names of the files Marlith reads: what the window lists unless asked for every
// file, and what batch runs take from the directories they walk.
#pragma once

#include <string_view>

namespace marlith {

// Wildcard patterns, ';' between them: '*' any run of characters, '?' any one.
inline constexpr std::string_view RiffFilePattern = "*.wav;*.dls;*.ak?;*.sf2";

// True when `fileName` matches one of RiffFilePattern's patterns, ASCII letters in
// any case.
bool MatchesRiffFilePattern(std::string_view fileName);

} // namespace marlith

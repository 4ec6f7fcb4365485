/*
 * Matches file names against ';'-separated wildcard patterns, ignoring ASCII letter case. Each
 * pattern is tried in turn by a greedy matcher that backtracks to the last '*'.
 */
#include "core/file_patterns.h"

namespace marlith {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesWildcards(std::string_view pattern, std::string_view name) {
    // The last '*' seen and where in `name` it was last tried, to backtrack to.
    std::size_t star = std::string_view::npos, starName = 0;
    std::size_t p = 0, n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // On a mismatch, the last '*' takes one more character of the name. For "*.wav"
            // against "a.wav": '*' first takes nothing, '.' fails against 'a', then '*' takes "a"
            // and ".wav" matches.
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace

bool MatchesFilePattern(std::string_view patterns, std::string_view fileName) {
    while (!patterns.empty()) {
        std::size_t end = patterns.find(';');
        if (MatchesWildcards(patterns.substr(0, end), fileName)) return true;
        // The last pattern has no ';' and consumes the rest. An empty pattern, as between ";;",
        // matches only an empty name.
        patterns.remove_prefix(end == std::string_view::npos ? patterns.size() : end + 1);
    }
    return false;
}

} // namespace marlith

// Bytes copied into text made in place. Most of what the structure view copies is a
// few bytes (keys, names, IDs, short values): those move in two overlapping loads and
// stores, where a call to memcpy would cost more than the copy.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace marlith::structure {

// `text` at `at`; returns its end.
inline char* CopyChars(char* at, std::string_view text) {
    std::size_t size = text.size();
    const char* from = text.data();
    if (size >= 8 && size <= 16) {
        std::memcpy(at, from, 8);
        std::memcpy(at + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(at, from, 4);
        std::memcpy(at + size - 4, from + size - 4, 4);
    } else if (size > 0 && size < 4) {
        at[0] = from[0];
        at[size / 2] = from[size / 2];
        at[size - 1] = from[size - 1];
    } else {
        return std::copy(text.begin(), text.end(), at);
    }
    return at + size;
}

} // namespace marlith::structure

// Reading a stream (a pipe, standard input) whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marlith {

// The largest size a signed 32-bit field can state: the report measures files by it,
// and streams are read up to it.
inline constexpr std::size_t MaxSigned32Size = 2147483647;

struct StreamBytes {
    std::vector<std::uint8_t> bytes; // at most the limit: the rest is not read
    std::string error;               // why reading failed; empty if it did not
};

// Reads the descriptor to its end, or to `limit` bytes.
StreamBytes ReadStream(int descriptor, std::size_t limit = MaxSigned32Size);

} // namespace marlith

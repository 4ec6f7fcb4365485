// Small facts about chunks and their bytes that the planners share: header bytes,
// how IDs look to the walk, and where a chunk ends in IN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "structure/model.h"

namespace marlith::repair {

// Writes `value` little-endian into bytes[at...].
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value);
void PutU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value);

// A chunk header: the ID, then the 32-bit size.
std::vector<std::uint8_t> ChunkHeader(FourCC id, std::uint64_t size32);

// "LIST 'INFO'" or "'fmt '": how the change lines name a chunk.
std::string ChunkName(const structure::Chunk& chunk);

// As the walk tells a chunk header from other bytes: a letter or digit, then letters,
// digits or spaces.
bool LooksLikeId(FourCC id);
bool IsJunk(FourCC id); // JUNK or junk: bytes a writer keeps free

bool HasPadByte(const structure::Chunk& chunk);
// Where the chunk's bytes in IN end, its pad byte included.
std::uint64_t EndInSource(const structure::Chunk& chunk);

} // namespace marlith::repair

/*
 * Helpers the repair planners share: little-endian size writing, chunk headers, chunk names for
 * change lines, ID tests, and where a chunk ends in the input.
 */
#include "repair/chunk_bytes.h"

#include "core/layouts/riff.h"
#include "structure/text.h"

namespace marlith::repair {

namespace {

bool IsAlnum(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

} // namespace

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    // Writes the low four bytes of value, lowest first, and drops the higher bits, so PutU64
    // splits its value in two. Example: 0x12345678 becomes 78 56 34 12.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    PutU32(bytes, at, value & 0xFFFFFFFF);
    PutU32(bytes, at + 4, value >> 32);
}

std::vector<std::uint8_t> ChunkHeader(FourCC id, std::uint64_t size32) {
    std::vector<std::uint8_t> bytes(layouts::riff::ChunkHeaderSize);
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = id.Byte(i);
    PutU32(bytes, 4, size32);
    return bytes;
}

std::string ChunkName(const structure::Chunk& chunk) {
    using structure::ChunkIdText;
    if (chunk.type) return ChunkIdText(chunk.id) + " '" + ChunkIdText(*chunk.type) + "'";
    return "'" + ChunkIdText(chunk.id) + "'";
}

bool LooksLikeId(FourCC id) {
    // The first byte may not be a space, so four spaces fail while "fmt " passes.
    if (!IsAlnum(id.Byte(0))) return false;
    for (std::size_t i = 1; i < 4; ++i) {
        if (!IsAlnum(id.Byte(i)) && id.Byte(i) != ' ') return false;
    }
    return true;
}

bool IsJunk(FourCC id) { return id == FourCC("JUNK") || id == FourCC("junk"); }

bool HasPadByte(const structure::Chunk& chunk) {
    return chunk.padding == structure::Padding::Present || chunk.padding == structure::Padding::NonZero;
}

std::uint64_t EndInSource(const structure::Chunk& chunk) {
    // Example: a chunk at offset 12 with a 3-byte body and its pad byte ends at 12 +
    // ChunkHeaderSize + 3 + 1.
    return chunk.offset + layouts::riff::ChunkHeaderSize + chunk.size + (HasPadByte(chunk) ? 1 : 0);
}

} // namespace marlith::repair

// Record sizes of RIFF itself, under every form, written once for both views. Sizes
// are in bytes; a record's fields are listed in file order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marlith::layouts::riff {

// Chunk header: the four-character ID, then the 32-bit size of the body.
inline constexpr std::size_t ChunkHeaderSize = 8;

// The four-character type that starts the body of a RIFF form or a LIST.
inline constexpr std::size_t TypeSize = 4;

// ds64, first in an RF64 or BW64 form: riffSize, dataSize and sampleCount (64 bits
// each) and tableLength, then the table of other chunks' sizes, each a chunk ID and
// a 64-bit size.
inline constexpr std::size_t Ds64FixedSize = 28;
// The three sizes alone, as some writers leave ds64 (without tableLength).
inline constexpr std::size_t Ds64SizesSize = 24;
inline constexpr std::size_t Ds64EntrySize = 12;
// The 32-bit size of an RF64 or BW64 chunk whose true size ds64 gives.
inline constexpr std::uint64_t NoSize32 = 0xFFFFFFFF;

// Character set (CSET) of LIST 'INFO': wCodePage, wCountryCode, wLanguage, wDialect.
inline constexpr std::size_t CharacterSetSize = 8;

} // namespace marlith::layouts::riff

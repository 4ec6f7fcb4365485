// "ds64" of RF64 and BW64: the 64-bit sizes of the form, of "data" and of the chunks
// in its table. The walk needs them before it walks the form's chunks, so it parses
// ds64 as soon as it has read the form type.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/four_cc.h"
#include "core/layouts/riff.h"
#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::structure {

// Where ds64 stands: right after the form type.
constexpr std::uint64_t Ds64Offset = layouts::riff::ChunkHeaderSize + layouts::riff::TypeSize;

struct Ds64 {
    std::uint64_t riffSize = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t sampleCount = 0;
    std::uint32_t tableLength = 0; // as stored
    bool hasTableLength = true;    // false for a ds64 of the three sizes alone (24 bytes)
    // The entries the chunk has room for: past the first MaxListedRecords, no more
    // than chunks can follow ds64 in the file (one per 8 bytes left), which is all a
    // file can use; a hostile table of millions costs no more than its file.
    std::vector<std::pair<FourCC, std::uint64_t>> table; // chunk ID, 64-bit size

    // The size ds64 gives the chunk `id`: data's, or the first table entry's for it.
    std::optional<std::uint64_t> SizeOf(FourCC id) const;

    // The first entry of each ID in `table`, for SizeOf; made by ParseDs64.
    std::unordered_map<std::uint32_t, std::uint64_t> firstSizes;
};

// The ds64 chunk whose header is at `offset`; nothing when the chunk there is not ds64
// or is too short for its three sizes. `idOneByteOff`: also one whose ID is one byte
// off ds64's, damage whose sizes the walk still takes.
std::optional<Ds64> ParseDs64(ByteSource& source, std::uint64_t offset, bool idOneByteOff = false);

// The size of the ds64 chunk at `offset`, when the chunk there is ds64.
std::optional<std::uint64_t> Ds64ChunkSize(ByteSource& source, std::uint64_t offset);

} // namespace marlith::structure

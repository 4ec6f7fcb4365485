// Chunks read one after another by the sizes their headers give, with no guessing:
// the other reading the planner weighs against the walk's where the walk's, past a
// misread size, would have it lose or overwrite bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "repair/chunk_tree.h"
#include "structure/byte_source.h"
#include "structure/fields/ds64.h"

namespace marlith::repair {

struct ChainBounds {
    std::uint64_t end = 0;    // where the parent ends in IN
    int depth = 1;            // of the chunks read
    bool lastMayBeCut = false; // the file was cut inside the parent: its last chunk may be too
    const structure::Ds64* ds64 = nullptr; // RF64 and BW64: the sizes of 32-bit sizes of 0xFFFFFFFF
};

// The chunk at `at`: a header whose ID looks like one, a size that fits before
// `bounds.end` (or, where allowed, runs past the end of the file), and for a LIST or a
// kgrp its children, read the same way to its end. Nothing when the bytes make no such chunk.
std::optional<ChunkNode> ReadChunkAt(structure::ByteSource& source, std::uint64_t at, const ChainBounds& bounds);

// The chunks from `from` to exactly `bounds.end`, each starting where the one before
// ends; nothing when any of them does not read.
std::optional<std::vector<ChunkNode>> ReadChunkChain(structure::ByteSource& source, std::uint64_t from,
                                                     const ChainBounds& bounds);

} // namespace marlith::repair

/*
 * Reads a run of chunks between two offsets as a tree. ReadChunkAt reads one header, checks its
 * ID, size and pad byte, and reads LIST and kgrp bodies through ReadChunkChain. ReadChunkChain
 * reads siblings one after another, each starting where the last one ended, pad byte included, up
 * to the bound. A chunk that cannot be read makes the whole chain nothing, so the caller gets a
 * complete chain or none.
 */
#include "repair/chunk_chain.h"

#include <array>

#include "core/layouts/riff.h"
#include "core/little_endian.h"
#include "repair/chunk_bytes.h"

namespace marlith::repair {

namespace {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::TypeSize;
using structure::Padding;

// An odd body's pad byte: a zero byte before the parent's end; a chunk that ends its
// parent may go without.
std::optional<Padding> PaddingAfter(structure::ByteSource& source, std::uint64_t bodyEnd, std::uint64_t end) {
    // A body that reaches the parent's end leaves no room for a pad byte; that is allowed and
    // recorded as Missing.
    if (bodyEnd >= end) return Padding::Missing;
    std::array<std::uint8_t, 1> pad{};
    source.ReadAt(bodyEnd, pad);
    // A nonzero byte where the pad byte should be means no chunk is read here.
    if (pad[0] != 0) return std::nullopt;
    return Padding::Present;
}

} // namespace

std::optional<ChunkNode> ReadChunkAt(structure::ByteSource& source, std::uint64_t at, const ChainBounds& bounds) {
    // The depth check limits recursion through nested LISTs, and checking at > end first keeps the
    // subtraction from wrapping.
    if (bounds.depth > MaxTreeDepth || at > bounds.end || bounds.end - at < ChunkHeaderSize) return std::nullopt;
    std::array<std::uint8_t, ChunkHeaderSize> head{};
    if (source.ReadAt(at, head) < head.size()) return std::nullopt;
    ChunkNode node;
    structure::Chunk& chunk = node.chunk;
    chunk.id = IdAt(head.data());
    chunk.offset = at;
    chunk.depth = bounds.depth;
    chunk.storedSize = LittleU32(head.data() + 4);
    if (bounds.ds64 && chunk.storedSize == layouts::riff::NoSize32) {
        // With a ds64 table, a size of NoSize32 is replaced by the table's 64-bit size for this ID
        // when the table has one.
        chunk.storedSize = bounds.ds64->SizeOf(chunk.id).value_or(chunk.storedSize);
    }
    chunk.size = chunk.storedSize;
    if (!LooksLikeId(chunk.id)) return std::nullopt;
    std::uint64_t room = bounds.end - at - ChunkHeaderSize;
    bool cut = chunk.size > room;
    // Four ID characters past the end of the file are the next header's, not a size.
    bool sizeIsId = LooksLikeId(IdAt(head.data() + 4));
    // A size that runs past the bound is cut back only for a chunk that may be cut and whose bound
    // is the file's end, and never when its size bytes look like an ID.
    if (cut && (sizeIsId || !(bounds.lastMayBeCut && bounds.end == source.Length()))) return std::nullopt;
    if (cut) chunk.size = room;
    std::uint64_t bodyEnd = at + ChunkHeaderSize + chunk.size;
    if (chunk.size % 2 == 1) {
        std::optional<Padding> padding = PaddingAfter(source, bodyEnd, bounds.end);
        if (!padding) return std::nullopt;
        chunk.padding = *padding;
    }
    // The containers the walk reads: a LIST after its type, a kgrp with none.
    std::uint64_t firstChild = at + ChunkHeaderSize;
    if (chunk.id == FourCC("LIST")) {
        if (chunk.size < TypeSize) return std::nullopt;
        std::array<std::uint8_t, TypeSize> type{};
        source.ReadAt(firstChild, type);
        chunk.type = IdAt(type.data());
        firstChild += TypeSize;
    } else if (chunk.id != FourCC("kgrp")) {
        return node;
    }
    std::optional<std::vector<ChunkNode>> children = ReadChunkChain(
        source, firstChild, {.end = bodyEnd, .depth = bounds.depth + 1, .lastMayBeCut = cut, .ds64 = bounds.ds64});
    if (!children) return std::nullopt;
    node.container = true;
    node.children = std::move(*children);
    return node;
}

std::optional<std::vector<ChunkNode>> ReadChunkChain(structure::ByteSource& source, std::uint64_t from,
                                                     const ChainBounds& bounds) {
    std::vector<ChunkNode> chain;
    std::uint64_t at = from;
    while (at < bounds.end) {
        std::optional<ChunkNode> node = ReadChunkAt(source, at, bounds);
        if (!node) return std::nullopt;
        at = EndInSource(node->chunk);
        chain.push_back(std::move(*node));
    }
    if (at != bounds.end) return std::nullopt;
    return chain;
}

} // namespace marlith::repair

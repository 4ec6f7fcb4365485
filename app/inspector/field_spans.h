// Where each decoded field lies in the file: the byte layouts of the chunks the
// structure view decodes, by the field names it gives. Values the decoders work out
// (formatName, frames, duration) have no bytes of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/inspector/chunk_index.h"

namespace marlith::inspector {

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    bool Holds(std::uint64_t offset) const { return offset >= start && offset - start < size; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A field of a chunk: `name`, and for a field of the item'th record of the list
// `name`, the field `member` ("points", 3, "dwPosition").
struct FieldPath {
    std::string name;
    std::optional<std::size_t> item;
    std::string member;
    friend bool operator==(const FieldPath&, const FieldPath&) = default;
};

// What a layout needs to know of a chunk.
struct ChunkPlace {
    FourCC form;   // the form's type
    FourCC parent; // the type of the list it stands in (the form's type at the top)
    const IndexedChunk* chunk = nullptr;
};

// The bytes of the field, within the chunk's body; nullopt when it has none.
std::optional<ByteRange> FieldRange(const ChunkPlace& place, const FieldPath& path);

// The field whose bytes hold `offset`, among those the layout knows; a list's item
// holds the bytes of its whole record when it names no member.
std::optional<FieldPath> FieldAt(const ChunkPlace& place, std::uint64_t offset);

// The place of a chunk of the index.
ChunkPlace PlaceOf(const ChunkIndex& index, std::uint32_t chunk);

} // namespace marlith::inspector

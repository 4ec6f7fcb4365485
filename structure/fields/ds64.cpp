/*
 * Reads the ds64 chunk of an RF64 or BW64 form: its 64-bit sizes of the form, data and sample
 * count, then a table of 64-bit sizes for other chunk IDs. ParseDs64 reads it straight from the
 * source at a given offset, and the walk keeps the result in the form state. SizeOf answers from
 * that result for data or for a table ID. DecodeDs64 later shows the kept fields for the ds64 at
 * Ds64Offset and checks whether tableLength fits the chunk. Ds64ChunkSize gives only the 32-bit
 * size of a chunk whose ID is exactly ds64.
 */
#include "structure/fields/ds64.h"

#include <algorithm>
#include <array>

#include "core/layouts/riff.h"
#include "core/little_endian.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/text.h"

namespace marlith::structure {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::Ds64EntrySize;
using layouts::riff::Ds64FixedSize;
using layouts::riff::Ds64SizesSize;

std::optional<std::uint64_t> Ds64::SizeOf(FourCC id) const {
    if (id == FourCC("data")) return dataSize;
    // firstSizes is filled with emplace, so when the table names an ID twice its first size is the
    // one returned.
    auto found = firstSizes.find(id.Key());
    if (found == firstSizes.end()) return std::nullopt;
    return found->second;
}

std::optional<Ds64> ParseDs64(ByteSource& source, std::uint64_t offset, bool idOneByteOff) {
    std::array<std::uint8_t, ChunkHeaderSize + Ds64FixedSize> bytes{};
    std::size_t got = source.ReadAt(offset, bytes);
    std::uint64_t size = LittleU32(bytes.data() + 4);
    std::uint32_t differing = IdAt(bytes.data()).Key() ^ FourCC("ds64").Key();
    // A one-byte-off ID is accepted only when the caller asks for it; a different ID yields
    // nothing.
    bool ds64Id = differing == 0 || (idOneByteOff && OneByteOff(differing));
    if (got < ChunkHeaderSize + Ds64SizesSize || !ds64Id || size < Ds64SizesSize) {
        return std::nullopt;
    }
    const std::uint8_t* body = bytes.data() + ChunkHeaderSize;
    Ds64 ds64;
    ds64.riffSize = LittleU64(body);
    ds64.dataSize = LittleU64(body + 8);
    ds64.sampleCount = LittleU64(body + 16);
    // A chunk too small for tableLength, or a read that stops short of it, still yields the three
    // sizes, with hasTableLength false.
    if (size < Ds64FixedSize || got < bytes.size()) {
        ds64.hasTableLength = false;
        return ds64;
    }
    ds64.tableLength = LittleU32(body + 24);
    // Entries are bounded by the whole entries the chunk's body holds after its fixed fields.
    std::uint64_t entries = std::min<std::uint64_t>(ds64.tableLength, (size - Ds64FixedSize) / Ds64EntrySize);
    std::uint64_t end = offset + ChunkHeaderSize + size + (size & 1);
    std::uint64_t chunksAfter = end < source.Length() ? (source.Length() - end) / ChunkHeaderSize : 0;
    // Each chunk after ds64 needs at least a header, so a huge tableLength is also cut to the
    // header-sized slots left in the file, though never below MaxListedRecords.
    entries = std::min(entries, std::max(chunksAfter, MaxListedRecords));
    std::vector<std::uint8_t> table =
        source.Bytes(offset + ChunkHeaderSize + Ds64FixedSize, static_cast<std::size_t>(entries * Ds64EntrySize));
    // The loop runs on the bytes actually returned, so a short read yields fewer entries.
    for (std::size_t at = 0; at + Ds64EntrySize <= table.size(); at += Ds64EntrySize) {
        FourCC id = IdAt(&table[at]);
        std::uint64_t entrySize = LittleU64(&table[at + 4]);
        ds64.table.emplace_back(id, entrySize);
        ds64.firstSizes.emplace(id.Key(), entrySize);
    }
    return ds64;
}

std::optional<std::uint64_t> Ds64ChunkSize(ByteSource& source, std::uint64_t offset) {
    std::array<std::uint8_t, ChunkHeaderSize> head{};
    if (source.ReadAt(offset, head) < head.size() || IdAt(head.data()) != FourCC("ds64")) return std::nullopt;
    return LittleU32(head.data() + 4);
}

namespace {

// A reader that follows tableLength past the entries there reads the next chunk as entries.
void CheckTableLength(DecodeContext& ctx, const Chunk& chunk, const Ds64& ds64) {
    if (!ds64.hasTableLength || chunk.storedSize > chunk.size) return; // cut short: the cut is the cause
    std::uint64_t room = (chunk.size - Ds64FixedSize) / Ds64EntrySize;
    if (ds64.tableLength <= room) return;
    ctx.Report(chunk, Severity::Error, "ds64-table-short",
               "ds64's tableLength is " + GroupedNumber(ds64.tableLength) + ", the chunk holds " + GroupedNumber(room) +
                   " entries");
}

} // namespace

void DecodeDs64(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    // Fields are shown only for the ds64 that was parsed, the one at Ds64Offset; any other ds64
    // chunk shows none.
    if (ctx.form.ds64 == nullptr || chunk.offset != Ds64Offset) return;
    const Ds64& ds64 = *ctx.form.ds64;
    fields.Unsigned("riffSize", ds64.riffSize);
    fields.Unsigned("dataSize", ds64.dataSize);
    fields.Unsigned("sampleCount", ds64.sampleCount);
    if (ds64.hasTableLength) fields.Unsigned("tableLength", ds64.tableLength);
    Value::List table;
    for (const auto& [id, size] : ds64.table) {
        table.push_back(Value{FieldList(Text("chunkId", ChunkIdText(id)), Unsigned("chunkSize", size))});
    }
    fields.Add(Items("table", std::move(table)));
    CheckTableLength(ctx, chunk, ds64);
}

} // namespace marlith::structure

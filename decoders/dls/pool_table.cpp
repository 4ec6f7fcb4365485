// "ptbl": the offset of every wave in the collection's wave pool.
#include "decoders/dls/dls_chunks.h"

namespace marlith {

namespace {

constexpr std::int64_t PoolTableHeaderSize = 8;

} // namespace

void ShowPoolTable(WalkContext& ctx) {
    std::int32_t headerSize = ReadInt32(ctx.file);
    std::int32_t entryCount = ReadInt32(ctx.file);
    Skip(ctx.file, headerSize - PoolTableHeaderSize);
    // A damaged count can promise billions of entries: the list ends with the file.
    for (std::int32_t entry = 0; entry < entryCount && !AtEnd(ctx.file); ++entry) {
        std::int32_t offset = ReadInt32(ctx.file);
        AppendLine(ctx.report, "Waveform #", entry, " --> ", offset);
    }
}

} // namespace marlith

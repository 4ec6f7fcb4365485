// "ptbl": the offset of every wave in the collection's wave pool.
#include "report/decoders/dls/dls_chunks.h"

#include "core/layouts/dls.h"

namespace marlith {

namespace {

using layouts::dls::PoolTableHeaderSize;

} // namespace

void ShowPoolTable(WalkContext& ctx) {
    std::int32_t headerSize = ctx.file.ReadInt32();
    std::int32_t entryCount = ctx.file.ReadInt32();
    ctx.file.Skip(headerSize - static_cast<std::int64_t>(PoolTableHeaderSize));
    // A damaged count can promise billions of entries: the list ends with the file.
    for (std::int32_t entry = 0; entry < entryCount && !ctx.file.AtEnd(); ++entry) {
        std::int32_t offset = ctx.file.ReadInt32();
        AppendLine(ctx.report, "Waveform #", entry, " --> ", offset);
    }
}

} // namespace marlith

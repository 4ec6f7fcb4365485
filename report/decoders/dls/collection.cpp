// "colh" and "vers": the collection's instrument count and its version.
#include "report/decoders/dls/dls_chunks.h"

namespace marlith {

void ShowCollectionHeader(WalkContext& ctx) {
    std::int32_t instruments = ctx.file.ReadInt32();
    AppendLine(ctx.report, instruments, "instrument(s)");
}

// Only the version's most significant 32 bits are shown, a byte at a time, in the
// order the bytes pair up as two 16-bit numbers: b1, b0, then b3, b2.
void ShowDlsVersion(WalkContext& ctx) {
    std::uint8_t b0 = ctx.file.ReadByte();
    std::uint8_t b1 = ctx.file.ReadByte();
    std::uint8_t b2 = ctx.file.ReadByte();
    std::uint8_t b3 = ctx.file.ReadByte();
    AppendLine(ctx.report, b1, ",", b0, ",", b3, ",", b2);
}

} // namespace marlith

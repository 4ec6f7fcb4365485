// "colh" and "vers": the collection's instrument count and its version.
#include "decoders/dls/dls_chunks.h"

namespace marlith {

void ShowCollectionHeader(WalkContext& ctx) {
    std::int32_t instruments = ReadInt32(ctx.file);
    AppendLine(ctx.report, instruments, "instrument(s)");
}

// Only the version's most significant 32 bits are shown, a byte at a time, in the
// order the bytes pair up as two 16-bit numbers: b1, b0, then b3, b2.
void ShowDlsVersion(WalkContext& ctx) {
    std::uint8_t b0 = ReadByte(ctx.file);
    std::uint8_t b1 = ReadByte(ctx.file);
    std::uint8_t b2 = ReadByte(ctx.file);
    std::uint8_t b3 = ReadByte(ctx.file);
    AppendLine(ctx.report, b1, ",", b0, ",", b3, ",", b2);
}

} // namespace marlith

// "insh": region count, bank and program of one instrument.
#include "report/decoders/dls/dls_chunks.h"

namespace marlith {

// The 32-bit bank field is shown as its two signed halves, so the drum bit (bit 31)
// makes the high half negative.
void ShowInstrumentHeader(WalkContext& ctx) {
    std::int32_t regions = ctx.file.ReadInt32();
    std::int16_t bankLow = ctx.file.ReadInt16();
    std::int16_t bankHigh = ctx.file.ReadInt16();
    std::int32_t program = ctx.file.ReadInt32();
    AppendLine(ctx.report, regions, " regions (bank ", bankLow, ":", bankHigh, " prog ", program,
               ")");
}

} // namespace marlith

/*
 * Reads one 32-bit count and appends it as a samples line.
 */
#include "report/decoders/wave/wave_chunks.h"

namespace marlith {

void ShowSampleCount(WalkContext& ctx) {
    AppendLine(ctx.report, ctx.file.ReadInt32(), " samples");
}

} // namespace marlith

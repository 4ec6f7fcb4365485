/*
 * Prints the fact chunk's first 32-bit field as a sample count.
 */
#include "decoders/wave/sample_count.h"

namespace marlith {

void ShowSampleCount(WalkContext& ctx) {
    AppendLine(ctx.report, ReadInt32(ctx.file), " samples");
}

} // namespace marlith

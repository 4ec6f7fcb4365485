// "rgnh": the key and velocity ranges a region answers to, and its flags.
#include "report/decoders/dls/dls_chunks.h"

namespace marlith {

namespace {

constexpr int SelfNonExclusiveFlag = 1;

} // namespace

// Reads the 12 bytes of a level 1 header; a level 2 layer field behind them is left.
void ShowRegionHeader(WalkContext& ctx) {
    std::int16_t lowKey = ctx.file.ReadInt16();
    std::int16_t highKey = ctx.file.ReadInt16();
    AppendLine(ctx.report, "key range ", lowKey, "-", highKey);
    std::int16_t lowVelocity = ctx.file.ReadInt16();
    std::int16_t highVelocity = ctx.file.ReadInt16();
    AppendLine(ctx.report, "velocity range ", lowVelocity, "-", highVelocity);
    std::int16_t options = ctx.file.ReadInt16();
    if (options & SelfNonExclusiveFlag) AppendLine(ctx.report, "each key polyphonic");
    std::int16_t keyGroup = ctx.file.ReadInt16();
    if (keyGroup > 0) AppendLine(ctx.report, "mute group ", keyGroup);
}

} // namespace marlith

// "wlnk": which wave of the pool a region plays, and how.
#include "report/decoders/dls/dls_chunks.h"

namespace marlith {

namespace {

constexpr int PhaseMasterFlag = 1;
constexpr std::uint32_t RightChannelBit = 2;

} // namespace

// The flags read phase group, master, right; nothing here can fault, so the line is
// appended piece by piece.
void ShowWaveLink(WalkContext& ctx) {
    std::int16_t options = ctx.file.ReadInt16();
    std::int16_t phaseGroup = ctx.file.ReadInt16();
    std::uint32_t channel = ctx.file.ReadUInt32();
    std::int32_t tableIndex = ctx.file.ReadInt32();

    Indent(ctx.report);
    Append(ctx.report, "--> waveform #", tableIndex, " (");
    if (phaseGroup > 0) Append(ctx.report, "phase group ", phaseGroup);
    if (options & PhaseMasterFlag) Append(ctx.report, " master");
    if (channel & RightChannelBit) Append(ctx.report, " right");
    Append(ctx.report, ")", NewLine);
}

} // namespace marlith

#include "report/decoders/wave/wave_chunks.h"

namespace marlith {

namespace {

// A count this large is taken as garbage and nothing is listed.
constexpr std::int32_t TooManyCuePoints = 32;

// Width of the ID of the chunk that holds the cue point, which is not shown.
constexpr std::int64_t HoldingChunkIdWidth = 4;

void ShowCuePoint(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t id = file.ReadInt32();
    std::int32_t playPosition = file.ReadInt32();
    file.Skip(HoldingChunkIdWidth);
    std::int32_t chunkStart = file.ReadInt32();
    std::int32_t blockStart = file.ReadInt32();
    std::int32_t sampleOffset = file.ReadInt32();

    Report& report = ctx.report;
    Indent(report);
    Append(report, IdText(id), ": sample ");
    if (chunkStart > 0) Append(report, chunkStart, " + ");
    if (blockStart > 0) Append(report, blockStart, " + ");
    Append(report, sampleOffset, " (playlist position ", playPosition, ")", NewLine);
}

} // namespace

void ShowCuePoints(WalkContext& ctx) {
    std::int32_t count = ctx.file.ReadInt32();
    if (count >= TooManyCuePoints) return;
    for (std::int32_t i = 0; i < count && !ctx.file.AtEnd(); ++i) ShowCuePoint(ctx);
}

} // namespace marlith

#include "decoders/wave/cue_points.h"

namespace marlith {

namespace {

// A count this large is taken as garbage and nothing is listed.
constexpr std::int32_t TooManyCuePoints = 32;

// Width of the ID of the chunk that holds the cue point, which is not shown.
constexpr std::int64_t HoldingChunkIdWidth = 4;

void ShowCuePoint(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t id = ReadInt32(file);
    std::int32_t playPosition = ReadInt32(file);
    Skip(file, HoldingChunkIdWidth);
    std::int32_t chunkStart = ReadInt32(file);
    std::int32_t blockStart = ReadInt32(file);
    std::int32_t sampleOffset = ReadInt32(file);

    Report& report = ctx.report;
    Indent(report);
    Append(report, IdText(id), ": sample ");
    if (chunkStart > 0) Append(report, chunkStart, " + ");
    if (blockStart > 0) Append(report, blockStart, " + ");
    Append(report, sampleOffset, " (playlist position ", playPosition, ")", NewLine);
}

} // namespace

void ShowCuePoints(WalkContext& ctx) {
    std::int32_t count = ReadInt32(ctx.file);
    if (count >= TooManyCuePoints) return;
    for (std::int32_t i = 0; i < count && !AtEnd(ctx.file); ++i) ShowCuePoint(ctx);
}

} // namespace marlith

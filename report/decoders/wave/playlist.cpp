#include "report/decoders/wave/wave_chunks.h"

namespace marlith {

namespace {

// A count this large is taken as garbage and nothing is listed.
constexpr std::int32_t TooManySegments = 32;

void ShowSegment(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t cuePointId = file.ReadInt32();
    std::int32_t length = file.ReadInt32();
    std::int32_t repeats = file.ReadInt32();
    AppendLine(ctx.report, IdText(cuePointId), ": ", length, " samples x ", repeats, " repeats");
}

} // namespace

void ShowPlaylist(WalkContext& ctx) {
    std::int32_t count = ctx.file.ReadInt32();
    if (count >= TooManySegments) return;
    for (std::int32_t i = 0; i < count && !ctx.file.AtEnd(); ++i) ShowSegment(ctx);
}

} // namespace marlith

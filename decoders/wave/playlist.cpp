#include "decoders/wave/playlist.h"

namespace marlith {

namespace {

// A count this large is taken as garbage and nothing is listed.
constexpr std::int32_t TooManySegments = 32;

void ShowSegment(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    std::int32_t cuePointId = ReadInt32(file);
    std::int32_t length = ReadInt32(file);
    std::int32_t repeats = ReadInt32(file);
    AppendLine(ctx.report, IdText(cuePointId), ": ", length, " samples x ", repeats, " repeats");
}

} // namespace

void ShowPlaylist(WalkContext& ctx) {
    std::int32_t count = ReadInt32(ctx.file);
    if (count >= TooManySegments) return;
    for (std::int32_t i = 0; i < count && !AtEnd(ctx.file); ++i) ShowSegment(ctx);
}

} // namespace marlith

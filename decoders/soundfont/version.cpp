// "ifil" and "iver": the format version and the sound ROM version, major.minor.
#include "decoders/soundfont/soundfont_chunks.h"

namespace marlith {

void ShowSoundFontVersion(WalkContext& ctx) {
    std::int16_t major = ReadInt16(ctx.file);
    Indent(ctx.report);
    Append(ctx.report, major, ".");
    std::int16_t minor = ReadInt16(ctx.file);
    Append(ctx.report, minor, NewLine);
}

} // namespace marlith

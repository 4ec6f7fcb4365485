// "ifil" and "iver": the format version and the sound ROM version, major.minor.
#include "report/decoders/soundfont/soundfont_chunks.h"

namespace marlith {

void ShowSoundFontVersion(WalkContext& ctx) {
    std::int16_t major = ctx.file.ReadInt16();
    Indent(ctx.report);
    Append(ctx.report, major, ".");
    std::int16_t minor = ctx.file.ReadInt16();
    Append(ctx.report, minor, NewLine);
}

} // namespace marlith

#include "decoders/wave/display_object.h"

#include <algorithm>

#include "report/preview.h"

namespace marlith {

namespace {

constexpr std::int64_t FormatNumberSize = 4;

} // namespace

std::string ClipboardFormatName(std::int32_t format) {
    switch (format) {
    case 1:  // text
    case 7:  // OEM text
    case 13: // Unicode text
        return "TEXT";
    case 2: // bitmap
    case 8: // device-independent bitmap
        return "BITMAP";
    case 3:  // metafile picture
    case 14: // enhanced metafile
        return "METAFILE";
    case 11:
        return "RIFF";
    case 12:
        return "WAVE";
    default:
        return "CLIPBOARD FORMAT " + std::to_string(format);
    }
}

void ShowDisplayObject(WalkContext& ctx, std::int32_t size) {
    std::int32_t format = ReadInt32(ctx.file);
    Indent(ctx.report);
    Append(ctx.report, ClipboardFormatName(format), ": ");
    // Worked out in 64 bits: the smallest size leaves a negative count, which
    // previews nothing, just as 0 does.
    std::int64_t count = static_cast<std::int64_t>(size) - FormatNumberSize;
    PreviewBytes(ctx, static_cast<std::int32_t>(std::max<std::int64_t>(count, 0)));
}

} // namespace marlith

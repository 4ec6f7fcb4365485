/*
 * Reports a display chunk. It names the clipboard format stored in its first four bytes, then
 * previews the bytes that follow the fixed part.
 */
#include "report/decoders/wave/wave_chunks.h"

#include <algorithm>

#include "core/layouts/wave.h"
#include "report/preview.h"

namespace marlith {

namespace {

using layouts::wave::DisplayFixedSize;

} // namespace

// The listed formats map to four names, with 11 and 12 named as themselves. Any other value is
// shown as its number, for example "CLIPBOARD FORMAT 9".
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
    std::int32_t format = ctx.file.ReadInt32();
    Indent(ctx.report);
    Append(ctx.report, ClipboardFormatName(format), ": ");
    // The preview starts right after the format field just read.
    PreviewBytes(ctx, BytesAfterHeader(size, DisplayFixedSize));
}

} // namespace marlith

/*
 * Reads a 16-byte GUID and writes it in braces on its own line. When ClassifySubFormat places it
 * in a family and tag listed below, that name is added after the brace.
 */
#include "report/guid_line.h"

#include <array>
#include <string_view>

#include "core/text/guid.h"

namespace marlith {

namespace {

struct KnownSubFormat {
    SubFormatFamily family;
    std::uint16_t tag;
    std::string_view name;
};

// Each name begins with a space so it follows the closing brace; every entry matching both family
// and tag is appended.
constexpr KnownSubFormat KnownSubFormats[] = {
    {SubFormatFamily::Standard, 1, " PCM format"},
    {SubFormatFamily::Standard, 3, " IEEE float format"},
    {SubFormatFamily::AmbisonicB, 1, " PCM ambisonic B format"},
    {SubFormatFamily::AmbisonicB, 3, " IEEE float ambisonic B format"},
};

} // namespace

void GuidLine(WalkContext& ctx) {
    std::array<std::uint8_t, GuidSize> bytes;
    ctx.file.ReadBytes(bytes);

    Indent(ctx.report);
    Append(ctx.report, "{" + GuidText(bytes.data()) + "}");
    SubFormat subFormat = ClassifySubFormat(bytes.data());
    for (const KnownSubFormat& known : KnownSubFormats) {
        if (known.family == subFormat.family && known.tag == subFormat.tag) Append(ctx.report, known.name);
    }
    Append(ctx.report, NewLine);
}

} // namespace marlith

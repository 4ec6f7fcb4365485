#include "report/guid_line.h"

#include <array>
#include <cctype>
#include <string_view>

namespace marlith {

namespace {

struct KnownGuid {
    std::string_view text;
    std::string_view name;
};

constexpr KnownGuid KnownGuids[] = {
    {"{00000001-0000-0010-8000-00aa00389b71}", " PCM format"},
    {"{00000003-0000-0010-8000-00aa00389b71}", " IEEE float format"},
    {"{00000001-0721-11d3-8644-c8c1ca000000}", " PCM ambisonic B format"},
    {"{00000003-0721-11d3-8644-c8c1ca000000}", " IEEE float ambisonic B format"},
};

// Byte offsets in the order they are shown; the first three groups are stored
// little-endian, the last two in file order. -1 marks a group separator.
constexpr int ShownOrder[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 8, 9, -1, 10, 11, 12, 13, 14, 15};

} // namespace

std::string Hex2(std::uint8_t byte) {
    constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[byte >> 4], Digits[byte & 15]};
}

void GuidLine(WalkContext& ctx) {
    std::array<std::uint8_t, 16> bytes;
    ctx.file.ReadBytes(bytes);

    std::string text = "{";
    for (int offset : ShownOrder) {
        if (offset < 0) {
            text += '-';
        } else {
            for (char digit : Hex2(bytes[static_cast<std::size_t>(offset)])) {
                text += static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
            }
        }
    }
    text += '}';

    Indent(ctx.report);
    Append(ctx.report, text);
    for (const KnownGuid& known : KnownGuids) {
        if (known.text == text) Append(ctx.report, known.name);
    }
    Append(ctx.report, NewLine);
}

} // namespace marlith

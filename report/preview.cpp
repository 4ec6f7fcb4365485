#include "report/preview.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace marlith {

namespace {

constexpr std::int64_t PreviewCap = 101;
constexpr char ControlMark = static_cast<char>(183); // "·" in the report's 8-bit text
// Indentation of up to 16 levels is written in front of the text in place.
constexpr std::size_t IndentRoom = 16 * 8;

} // namespace

std::int32_t BytesAfterHeader(std::int32_t size, std::int64_t headerSize) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{size} - headerSize, 0));
}

void PreviewBytes(WalkContext& ctx, std::int32_t count) {
    // A count above 100 shows 101 bytes; nothing is read past the end of the file.
    std::int64_t n = count > 100 ? PreviewCap : std::max<std::int64_t>(count, 0);
    n = std::min(n, ctx.file.BytesLeft());
    std::array<std::uint8_t, PreviewCap> bytes;
    std::span<std::uint8_t> read{bytes.data(), static_cast<std::size_t>(n)};
    ctx.file.ReadBytes(read);

    // The text form: a quote, one character a byte, "..." when the count was cut, and
    // the closing quote; written after room for the indentation of most lines and
    // before room for the line end, so that such a line is handed out where it stands.
    std::array<char, IndentRoom + 1 + PreviewCap + 4 + LineEnd::Text.size()> line;
    char* const text = line.data() + IndentRoom;
    char* end = text;
    *end++ = '"';
    bool binary = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::uint8_t b = read[i];
        if (b >= 32) {
            *end++ = static_cast<char>(b);
            continue;
        }
        // Line ends never count, and a NUL only before the last two places.
        if (b == 0 ? i + 2 < read.size() : b != 10 && b != 13) binary = true;
        *end++ = ControlMark;
    }
    if (!binary) {
        while (end - text > 1 && end[-1] == ControlMark) --end;
    }
    if (count > 100) end = std::copy_n("...", 3, end);
    *end++ = '"';

    Report& report = ctx.report;
    std::size_t indent = LineBegun(report) ? 0 : static_cast<std::size_t>(report.IndentLevel) * 8;
    if (indent <= IndentRoom) {
        char* begin = text - indent;
        std::memset(begin, ' ', indent);
        end = std::copy(LineEnd::Text.begin(), LineEnd::Text.end(), end);
        AppendWholeLine(report, std::string_view(begin, static_cast<std::size_t>(end - begin)));
    } else {
        std::string_view shown(text, static_cast<std::size_t>(end - text));
        AppendText(report, report.IndentLevel, shown, NewLine);
    }
    if (binary) {
        std::string values = "(";
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (i > 0) values += ',';
            values += std::to_string(read[i]);
        }
        values += count > 100 ? ",...)" : ")";
        AppendLine(report, values);
    }
}

} // namespace marlith

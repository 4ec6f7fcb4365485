#include "report/preview.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace marlith {

namespace {

constexpr std::int64_t PreviewCap = 101;
constexpr char ControlMark = static_cast<char>(183); // "·" in the report's 8-bit text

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
    // the closing quote.
    std::array<char, 1 + PreviewCap + 4> text;
    char* end = text.data();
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
        while (end - text.data() > 1 && end[-1] == ControlMark) --end;
    }
    if (count > 100) end = std::copy_n("...", 3, end);
    *end++ = '"';
    std::string_view shown(text.data(), static_cast<std::size_t>(end - text.data()));

    Report& report = ctx.report;
    AppendText(report, LineBegun(report) ? 0 : report.IndentLevel, shown, NewLine);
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

#include "report/preview.h"

#include <algorithm>
#include <array>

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
    std::int64_t n = std::min<std::int64_t>({count > 100 ? PreviewCap : count,
                                             ctx.file.BytesLeft()});
    n = std::max<std::int64_t>(n, 0);
    std::array<std::uint8_t, PreviewCap> bytes;
    std::span<std::uint8_t> read{bytes.data(), static_cast<std::size_t>(n)};
    ctx.file.ReadBytes(read);

    std::string text = "\"";
    bool binary = false;
    for (std::int64_t i = 1; i <= n; ++i) {
        std::uint8_t b = read[static_cast<std::size_t>(i - 1)];
        if (b < 32) {
            // Line ends never count, and a NUL only before the last two places.
            if ((b == 0 && i < n - 1) || (b != 0 && b != 10 && b != 13)) binary = true;
            text += ControlMark;
        } else {
            text += static_cast<char>(b);
        }
    }
    if (!binary) {
        while (text.size() > 1 && text.back() == ControlMark) text.pop_back();
    }
    if (count > 100) text += "...";

    Report& report = ctx.report;
    if (!LineBegun(report)) Indent(report);
    Append(report, text, "\"", NewLine);
    if (binary) {
        Indent(report);
        Append(report, "(");
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (i > 0) Append(report, ",");
            Append(report, read[i]);
        }
        Append(report, count > 100 ? ",...)" : ")", NewLine);
    }
}

} // namespace marlith

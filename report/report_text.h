// The report of one file: an 8-bit text that only grows, and the formatters every
// writer shares.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace marlith {

// Ends every report line, whatever the platform.
inline constexpr std::string_view NewLine = "\r\n";

// The report being built and the nesting depth its next line stands at.
struct Report {
    std::string ReportText;
    int IndentLevel = 0;
};

// Appends IndentLevel x 8 spaces.
inline void Indent(Report& report) {
    report.ReportText.append(static_cast<std::size_t>(report.IndentLevel) * 8, ' ');
}

inline void AppendPiece(Report& report, std::string_view text) { report.ReportText += text; }

inline void AppendPiece(Report& report, std::integral auto number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    report.ReportText.append(digits, result.ptr);
}

// Appends the pieces in order, without indentation or line end.
template <typename... Pieces>
void Append(Report& report, const Pieces&... pieces) {
    (AppendPiece(report, pieces), ...);
}

// Appends one whole line: Indent + pieces + NewLine. Every piece is computed by the
// caller before the call, so a fault while computing one leaves nothing of the line.
template <typename... Pieces>
void AppendLine(Report& report, const Pieces&... pieces) {
    Indent(report);
    (AppendPiece(report, pieces), ...);
    report.ReportText += NewLine;
}

// A byte read as -128 to 127.
inline int SignedByte(std::uint8_t byte) { return byte > 127 ? byte - 256 : byte; }

// A 32-bit identifier as "#" and four characters, or "#" and a number.
std::string IdText(std::int32_t id);

// The value rounded to `decimals` places (the patterns "0.0" and "0.00"): a point
// as separator, ties away from zero, no minus sign on a result that rounds to zero,
// "inf" and "-inf" for infinities.
std::string FormatDecimals(double value, int decimals);

} // namespace marlith

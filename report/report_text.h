// The report of one file: an 8-bit text that only grows, and the formatters every
// writer shares.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace marlith {

// Ends every report line, whatever the platform: CR LF. A type of its own, so that
// the report knows each line end it writes and can hand out complete lines.
struct LineEnd {
    static constexpr std::string_view Text = "\r\n";
};
inline constexpr LineEnd NewLine{};

// Receives each report line once it is complete, with its CR LF.
using LineSink = std::function<void(std::string_view line)>;

// Thrown when an append would take the report past its size limit.
struct ReportFull {};

// The report being built, the nesting depth its next line stands at, and where its
// complete lines go.
struct Report {
    std::string ReportText;
    int IndentLevel = 0;

    // Where the line being built begins in ReportText.
    std::size_t lineStart = 0;
    // Bytes the report may still grow by.
    std::int64_t room = std::numeric_limits<std::int64_t>::max();
    // Gets each complete line; with keepText false, ReportText then lets it go.
    const LineSink* sink = nullptr;
    bool keepText = true;
};

// Makes room for `count` more bytes, or ends the walk.
inline void Reserve(Report& report, std::size_t count) {
    if (static_cast<std::int64_t>(count) > report.room) throw ReportFull{};
    report.room -= static_cast<std::int64_t>(count);
}

// True while the line being built has any text.
inline bool LineBegun(const Report& report) { return report.ReportText.size() > report.lineStart; }

// Appends IndentLevel x 8 spaces.
inline void Indent(Report& report) {
    std::size_t count = static_cast<std::size_t>(report.IndentLevel) * 8;
    Reserve(report, count);
    report.ReportText.append(count, ' ');
}

inline void AppendPiece(Report& report, std::string_view text) {
    Reserve(report, text.size());
    report.ReportText += text;
}

inline void AppendPiece(Report& report, std::integral auto number) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    AppendPiece(report, std::string_view(digits, result.ptr));
}

// Ends the line and hands it to the sink.
void AppendPiece(Report& report, LineEnd);

// Hands the unfinished last line to the sink, as it stands: a walk can end inside a
// line.
void FlushPartialLine(Report& report);

// Appends the pieces in order, without indentation.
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
    AppendPiece(report, NewLine);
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

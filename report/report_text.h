// The report of one file: an 8-bit text that only grows, and the formatters every
// writer shares.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/four_cc.h"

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

// Hands the line that ends at the end of ReportText to the sink.
void HandOutLine(Report& report);
inline void EndLine(Report& report) {
    if (report.sink || !report.keepText) {
        HandOutLine(report);
    } else {
        report.lineStart = report.ReportText.size();
    }
}

// The pieces of a line: texts, IDs and whole numbers in plain decimal. Each kind
// has its size and its copy, so that a line is appended in one step and literals
// are copied with sizes known when compiling.
namespace pieces {

struct Number {
    char digits[24];
    std::size_t size;
};

template <std::size_t N>
constexpr const char (&Prepare(const char (&text)[N]))[N] { return text; }
inline std::string_view Prepare(std::string_view text) { return text; }
inline std::string_view Prepare(const std::string& text) { return text; }
// A pointer, not a literal: literals keep their size known.
template <typename Text>
    requires std::is_same_v<Text, const char*>
std::string_view Prepare(const Text& text) { return text; }
inline const FourCC& Prepare(const FourCC& id) { return id; }
inline LineEnd Prepare(LineEnd) { return {}; }
inline Number Prepare(std::integral auto number) {
    Number n;
    n.size = static_cast<std::size_t>(std::to_chars(n.digits, n.digits + sizeof n.digits, number).ptr - n.digits);
    return n;
}

template <std::size_t N>
constexpr std::size_t Size(const char (&)[N]) { return N - 1; }
inline std::size_t Size(std::string_view text) { return text.size(); }
constexpr std::size_t Size(const FourCC&) { return 4; }
constexpr std::size_t Size(LineEnd) { return LineEnd::Text.size(); }
inline std::size_t Size(const Number& number) { return number.size; }

template <std::size_t N>
char* Copy(char* to, const char (&text)[N]) {
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}
inline char* Copy(char* to, std::string_view text) {
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    return to + text.size();
}
inline char* Copy(char* to, const FourCC& id) {
    std::memcpy(to, id.Chars().data(), 4);
    return to + 4;
}
inline char* Copy(char* to, LineEnd) { return Copy(to, "\r\n"); }
inline char* Copy(char* to, const Number& number) {
    std::memcpy(to, number.digits, sizeof number.digits); // the room is there: see below
    return to + number.size;
}

// Lines of up to this many bytes are put together on the stack and appended at once;
// longer ones, deeply indented, are written where they go.
inline constexpr std::size_t ShortLine = 240;

// Appends the line's pieces; a line that ends here goes to the sink. A line made
// whole in one step, when nothing is kept, goes to the sink straight from the stack.
template <bool EndsLine, typename... Prepared>
void AppendPrepared(Report& report, int indentLevel, const Prepared&... prepared) {
    std::size_t spaces = static_cast<std::size_t>(indentLevel) * 8;
    std::size_t total = (spaces + ... + Size(prepared));
    Reserve(report, total);
    std::string& out = report.ReportText;
    if (total <= ShortLine) {
        // A number is copied with all its digit room, so the buffer has that to spare.
        char line[ShortLine + sizeof(Number::digits)];
        // One 8-byte store a level.
        for (std::size_t i = 0; i < spaces; i += 8) std::memcpy(line + i, "        ", 8);
        [[maybe_unused]] char* next = line + spaces;
        ((next = Copy(next, prepared)), ...);
        if (EndsLine && report.sink && !report.keepText && !LineBegun(report)) {
            (*report.sink)(std::string_view(line, total));
            return;
        }
        out.append(line, total);
    } else {
        std::size_t at = out.size();
        out.resize(at + total + sizeof(Number::digits), ' ');
        [[maybe_unused]] char* next = out.data() + at + spaces;
        ((next = Copy(next, prepared)), ...);
        out.resize(at + total);
    }
    if (EndsLine) EndLine(report);
}

} // namespace pieces

// True when no piece but the last is a line end.
template <typename... Pieces>
constexpr bool LineEndOnlyLast() {
    constexpr bool endsLine[] = {std::is_same_v<Pieces, LineEnd>..., false};
    for (std::size_t i = 0; i + 1 < sizeof...(Pieces); ++i) {
        if (endsLine[i]) return false;
    }
    return true;
}

// Appends the indentation of `indentLevel` (8 spaces a level) and then the pieces,
// in one step. A line end may only be the last piece; it hands the line to the sink.
template <typename... Pieces>
void AppendText(Report& report, int indentLevel, const Pieces&... pieces) {
    static_assert(LineEndOnlyLast<Pieces...>(), "a line end ends the pieces of an append");
    constexpr bool endsLine = (false || ... || std::is_same_v<Pieces, LineEnd>);
    pieces::AppendPrepared<endsLine>(report, indentLevel, pieces::Prepare(pieces)...);
}

// Appends the rest of a line, put together whole by its caller with any indentation
// and the CR LF. A whole line goes to the sink as it is when nothing is kept.
inline void AppendWholeLine(Report& report, std::string_view line) {
    Reserve(report, line.size());
    if (report.sink && !report.keepText && !LineBegun(report)) {
        (*report.sink)(line);
        return;
    }
    report.ReportText.append(line);
    EndLine(report);
}

// Appends IndentLevel x 8 spaces.
inline void Indent(Report& report) { AppendText(report, report.IndentLevel); }

// Appends the pieces in order, without indentation.
template <typename... Pieces>
void Append(Report& report, const Pieces&... pieces) {
    AppendText(report, 0, pieces...);
}

// Hands the unfinished last line to the sink, as it stands: a walk can end inside a
// line.
void FlushPartialLine(Report& report);

// Appends one whole line: Indent + pieces + NewLine. Every piece is computed by the
// caller before the call, so a fault while computing one leaves nothing of the line.
template <typename... Pieces>
void AppendLine(Report& report, const Pieces&... pieces) {
    AppendText(report, report.IndentLevel, pieces..., NewLine);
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

// Runs the engine over bytes in memory and keeps what a window would show.
#pragma once

#include <filesystem>
#include <string>

#include "report/walk.h"
#include "support/riff_builder.h"

namespace marlith::test {

struct WalkResult {
    std::string report;  // ReportText
    std::string caption; // the notes appended to the caption
};

template <typename Read>
WalkResult WalkWith(Read read) {
    WalkResult result;
    WalkContext ctx;
    ctx.window.AppendToCaption = [&](std::string_view note) { result.caption += note; };
    read(ctx);
    result.report = ctx.report.ReportText;
    return result;
}

inline WalkResult Walk(const Bytes& file) {
    return WalkWith([&](WalkContext& ctx) { ReadRiffBytes(ctx, file); });
}

inline WalkResult WalkFile(const std::filesystem::path& path) {
    return WalkWith([&](WalkContext& ctx) { ReadRiffFile(ctx, path); });
}

inline std::string ReportOf(const Bytes& file) { return Walk(file).report; }

// Expected report text written as a raw string literal with plain line breaks:
// each "\n" becomes the report's CR LF.
inline std::string Crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each line of `text` (plain line breaks) indented to `level`, 8 spaces a level, and
// ended by CR LF. A last line without "\n" is left open, as a fault in the middle of
// a line leaves it.
inline std::string Indented(int level, std::string_view text) {
    std::string out;
    while (!text.empty()) {
        out.append(static_cast<std::size_t>(level) * 8, ' ');
        std::size_t end = text.find('\n');
        out += text.substr(0, end);
        if (end == std::string_view::npos) break;
        out += "\r\n";
        text.remove_prefix(end + 1);
    }
    return out;
}

// The report of a form whose line is `formLine`, holding one chunk whose header line
// is `headerLine` and whose body gives `bodyLines` (plain line breaks).
inline std::string OneChunkReport(std::string_view formLine, std::string_view headerLine,
                                  std::string_view bodyLines) {
    return Indented(0, formLine) + "\r\n" + Indented(1, headerLine) + "\r\n" + Indented(2, bodyLines);
}

} // namespace marlith::test

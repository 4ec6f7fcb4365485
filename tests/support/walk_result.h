// Runs the engine over bytes in memory and keeps what a window would show.
#pragma once

#include <string>

#include "report/walk.h"
#include "support/riff_builder.h"

namespace marlith::test {

struct WalkResult {
    std::string report;  // ReportText
    std::string caption; // the notes appended to the caption
};

inline WalkResult Walk(const Bytes& file) {
    WalkResult result;
    WalkContext ctx;
    ctx.window.AppendToCaption = [&](std::string_view note) { result.caption += note; };
    ReadRiffBytes(ctx, file);
    result.report = ctx.report.ReportText;
    return result;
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

} // namespace marlith::test

// What the walk promises whoever shows its report, checked after every fuzzed walk:
// a broken promise aborts, so the fuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "report/walk.h"

namespace marlith::fuzz {

struct WatchedWalk {
    WalkContext ctx;
    int notes = 0;
    bool notRiff = false;
    std::size_t shownSize = 0;
    std::string fromSink;

    WatchedWalk() {
        ctx.window.AppendToCaption = [this](std::string_view note) {
            ++notes;
            notRiff = notRiff || note == NotRiffNote;
        };
        ctx.window.ShowReportSoFar = [this](const std::string& reportSoFar) {
            // The report only grows: what the window has shown is never taken back.
            if (reportSoFar.size() < shownSize) std::abort();
            shownSize = reportSoFar.size();
        };
        ctx.lineSink = [this](std::string_view line) {
            // Lines come whole: every one but a last, unfinished one ends in CR LF.
            if (!fromSink.empty() && !fromSink.ends_with("\r\n")) std::abort();
            fromSink += line;
        };
    }

    void CheckPromises(std::size_t fileLength) const {
        const std::string& report = ctx.report.ReportText;
        // A header note, then perhaps the note that the report was cut.
        if (notes > 2) std::abort();
        // A file that is not RIFF gets no report at all.
        if (notRiff && !report.empty()) std::abort();
        if (report.size() < shownSize) std::abort();
        // The sink got the report, the whole report and nothing else.
        if (fromSink != report) std::abort();
        // The report holds at most 64 bytes per byte of the file, plus 1 MiB.
        auto limit = MaxReportBytesPerFileByte * static_cast<std::int64_t>(fileLength) + ReportAllowance;
        if (static_cast<std::int64_t>(report.size()) > limit) std::abort();
    }
};

} // namespace marlith::fuzz

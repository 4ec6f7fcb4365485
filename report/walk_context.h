// Everything one walk works on, held together so that walks never share state:
// each caller (window, command line, test) builds its own.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "report/report_text.h"
#include "report/riff_file.h"

namespace marlith {

// The two ways the walk reaches whoever shows the report.
struct WindowOps {
    std::function<void(std::string_view note)> AppendToCaption;
    std::function<void(const std::string& reportSoFar)> ShowReportSoFar;
};

struct WalkContext {
    Report report;
    RiffFile file;
    WindowOps window;
    // Gets each report line as soon as the walk completes it, with its CR LF; a walk
    // that ends inside a line hands that last piece out without one.
    LineSink lineSink;
    // False: ReportText lets each line go once the sink has it, so a report of any
    // length costs constant memory.
    bool keepReportText = true;
    // A limit of the caller's on top of the one every walk has.
    std::int64_t maxReportBytes = std::numeric_limits<std::int64_t>::max();
};

} // namespace marlith

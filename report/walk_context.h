// Everything one walk works on, held together so that walks never share state:
// each caller (window, command line, test) builds its own.
#pragma once

#include <functional>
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
    std::string openError; // why the last file could not be opened; empty if it could
};

} // namespace marlith

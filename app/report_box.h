// The report box: the 8-bit report shown as Unicode text.
#pragma once

#include <QString>
#include <string_view>

class QPlainTextEdit;

namespace marlith {

// The report as Windows-1252 text converted to Unicode. Each CR LF pair becomes one
// line break; a CR or LF on its own comes from the file (a chunk ID may hold any
// byte) and is shown as its control picture, so it cannot break a report line.
// `withNewLine` adds the one line break the window puts after a finished report.
QString ReportDisplayText(std::string_view report, bool withNewLine);

// Replaces the box's whole text.
void ShowInReportBox(QPlainTextEdit& box, std::string_view report, bool withNewLine);

} // namespace marlith

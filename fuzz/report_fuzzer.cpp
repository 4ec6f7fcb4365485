// Feeds arbitrary bytes through the whole engine: the walk and every decoder of its
// dispatch table. A crash, hang, leak or sanitizer report is a finding, and so is a
// broken promise of the walk to whoever shows the report.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "report/walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    marlith::WalkContext ctx;
    int notes = 0;
    std::string_view lastNote;
    std::size_t shownSize = 0;
    ctx.window.AppendToCaption = [&](std::string_view note) {
        ++notes;
        lastNote = note;
    };
    ctx.window.ShowReportSoFar = [&](const std::string& reportSoFar) {
        // The report only grows: what the window has shown is never taken back.
        if (reportSoFar.size() < shownSize) std::abort();
        shownSize = reportSoFar.size();
    };

    marlith::ReadRiffBytes(ctx, std::span<const std::uint8_t>(data, size));

    // At most one note; a file that is not RIFF gets no report at all.
    if (notes > 1) std::abort();
    if (lastNote == marlith::NotRiffNote && !ctx.report.ReportText.empty()) std::abort();
    if (ctx.report.ReportText.size() < shownSize) std::abort();
    return 0;
}

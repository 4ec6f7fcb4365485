/*
 * Formats each finding as one text line and writes as many as the byte limit allows, in a single
 * call to the sink.
 */
#include "structure/check_text.h"

#include <string>

#include "structure/output_budget.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// The code and message pass through SafeText here; the path is made safe by the caller.
std::string CheckLine(const std::string& path, const Finding& finding) {
    return path + ": " + std::to_string(finding.offset) + ": " + std::string(SeverityName(finding.severity)) + ": " +
           SafeText(finding.code) + ": " + SafeText(finding.message) + "\n";
}

} // namespace

std::optional<Finding> WriteCheckLines(std::string_view path, std::span<const Finding> findings,
                                       const TextSink& out, std::uint64_t limit) {
    OutputBudget budget(limit);
    const std::string safePath = SafeText(path);
    // Built up front so that its size can be passed to Take, keeping room for it after the last
    // line that fits.
    const std::string tooLargeLine = CheckLine(safePath, budget.TooLarge());
    std::string lines;
    for (const Finding& finding : findings) {
        std::string line = CheckLine(safePath, finding);
        if (!budget.Take(line.size(), tooLargeLine.size())) break;
        lines += line;
    }
    if (budget.Exhausted()) lines += tooLargeLine;
    out(lines);
    if (!budget.Exhausted()) return std::nullopt;
    return budget.TooLarge();
}

} // namespace marlith::structure

/*
 * Gathers a file's findings apart from its chunks and totals them by severity. CollectFindings
 * walks the source with a FindingCollector that keeps only Report calls, then sorts the result by
 * offset; CannotOpen and CannotReadDirectory build the error shown instead of a walk.
 */
#include "structure/findings.h"

#include <algorithm>
#include <string>

namespace marlith::structure {

void SortByOffset(std::vector<Finding>& findings) {
    // Stable, so findings at the same offset keep the order the walk reported them in.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
}

std::vector<Finding> CollectFindings(ByteSource& source) {
    FindingCollector collector;
    WalkStructure(source, collector);
    SortByOffset(collector.findings);
    return std::move(collector.findings);
}

Finding CannotOpen(std::string_view whyNot) {
    return Finding{0, Severity::Error, "cannot-open", "cannot open the file: " + std::string(whyNot)};
}

Finding CannotReadDirectory(std::string_view whyNot) {
    // Shares the "cannot-open" code with CannotOpen, so anything keyed on the code treats both
    // failures alike.
    return Finding{0, Severity::Error, "cannot-open", "cannot read the directory: " + std::string(whyNot)};
}

FindingCounts CountFindings(std::span<const Finding> findings) {
    FindingCounts counts;
    for (const Finding& finding : findings) {
        // A findings-not-listed note counts once as a note, on top of the findings it stands for.
        counts.Count(finding.severity);
        counts.Add(finding.unlisted); // those a findings-not-listed note stands for
    }
    return counts;
}

} // namespace marlith::structure

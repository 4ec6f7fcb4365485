/*
 * Passes findings on to a visitor but caps how many of each code are listed per container, and
 * summarises the rest. open_ is a stack of per-container tallies: Open pushes one, Report and
 * CountUnlisted work on the top one, and Close pops it and reports a findings-not-listed note for
 * each code past MaxListedFindings. The bottom tally, made by the constructor, stands for the
 * file, so each Open needs a matching Close before the final Close with a null container.
 */
#include "structure/finding_limit.h"

#include <algorithm>
#include <utility>

#include "structure/text.h"

namespace marlith::structure {

namespace {

// "RIFF 'WAVE'", "LIST 'pdta'", or the file when no container holds the findings.
std::string ScopeName(const Chunk* container) {
    if (!container) return "the file";
    std::string name = ChunkIdText(container->id);
    if (container->type) name += " '" + ChunkIdText(*container->type) + "'";
    return name;
}

// Picks the singular word only for a count of exactly one.
std::string Counted(std::uint64_t count, const char* one, const char* many) {
    return GroupedNumber(count) + " " + (count == 1 ? one : many);
}

// "19,900 errors, 3 warnings": the severities there are.
std::string SeverityCounts(const FindingCounts& counts) {
    std::string text;
    auto add = [&text](std::uint64_t count, const char* one, const char* many) {
        // Severities with a zero count are skipped, so a summary with no warnings goes straight
        // from errors to notes with no empty item.
        if (count == 0) return;
        if (!text.empty()) text += ", ";
        text += Counted(count, one, many);
    };
    add(counts.errors, "error", "errors");
    add(counts.warnings, "warning", "warnings");
    add(counts.notes, "note", "notes");
    return text;
}

} // namespace

// open_(1) starts with an empty tally for the file, so findings before any Open land there.
FindingLimit::FindingLimit(Visitor& visitor) : visitor_(visitor), open_(1) {}

void FindingLimit::Open() { open_.emplace_back(); }

void FindingLimit::Report(Finding finding) {
    // A Report after every tally has been closed starts a fresh one instead of failing.
    if (open_.empty()) open_.emplace_back();
    std::vector<CodeCount>& counts = open_.back();
    auto found = std::find_if(counts.begin(), counts.end(),
                              [&finding](const CodeCount& count) { return count.code == finding.code; });
    // A code's first finding appends its tally; the lookup is linear.
    if (found == counts.end()) found = counts.insert(counts.end(), CodeCount{finding.code, 0, {}});
    // With MaxListedFindings at 100, findings 1 to 100 of a code go on to the visitor; from the
    // 101st on they are only counted, along with any unlisted counts the finding already carries.
    if (found->listed < MaxListedFindings) {
        ++found->listed;
        visitor_.Report(finding);
        return;
    }
    found->unlisted.Count(finding.severity);
    found->unlisted.Add(finding.unlisted);
}

bool FindingLimit::CountUnlisted(std::string_view code, Severity severity) {
    if (open_.empty()) return false;
    for (CodeCount& count : open_.back()) {
        if (count.code != code) continue;
        // Below the limit the finding would still be listed, so the caller must build it and pass
        // it to Report; only a code already seen in the top container can return true.
        if (count.listed < MaxListedFindings) return false;
        count.unlisted.Count(severity);
        return true;
    }
    return false;
}

void FindingLimit::Close(const Chunk* container) {
    if (open_.empty()) return;
    // The tally is moved out before the pop so it stays alive for the loop.
    std::vector<CodeCount> counts = std::move(open_.back());
    open_.pop_back();
    for (const CodeCount& count : counts) {
        std::uint64_t unlisted = count.unlisted.Total();
        // Codes that stayed within the limit get no note.
        if (unlisted == 0) continue;
        std::string message = "the first " + GroupedNumber(MaxListedFindings) + " " + count.code + " findings in " +
                              ScopeName(container) + " are listed; " + GroupedNumber(unlisted) +
                              (unlisted == 1 ? " more is not (" : " more are not (") + SeverityCounts(count.unlisted) +
                              ")";
        // The note carries the code and its counts so CountFindings can add them back into the
        // totals.
        Finding note{container ? container->offset : 0, Severity::Note, NotListedCode, std::move(message)};
        note.unlistedCode = count.code;
        note.unlisted = count.unlisted;
        visitor_.Report(note);
    }
}

} // namespace marlith::structure

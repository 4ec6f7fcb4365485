/*
 * Splits the embedded findings document into entries at heading lines and looks entries up by
 * code. Entries rebuilds the whole list on each call, so ExplainFinding and ExplainedCodes each
 * rescan the document; every code and body returned is a view into FindingsDocument itself.
 */
#include "structure/finding_explanations.h"

namespace marlith::structure {

namespace {

// An entry starts at a heading "### `code`" and runs to the next heading.
constexpr std::string_view EntryStart = "### `";

struct Entry {
    std::string_view code;
    std::string_view body; // the lines after the heading
};

std::optional<std::string_view> EntryCode(std::string_view line) {
    // At least one character must sit between the backticks: "### `x`" gives "x", while "### ``"
    // and "### `" give nothing.
    if (!line.starts_with(EntryStart) || !line.ends_with('`') || line.size() <= EntryStart.size() + 1) return {};
    return line.substr(EntryStart.size(), line.size() - EntryStart.size() - 1);
}

std::vector<Entry> Entries() {
    const std::string_view doc = FindingsDocument;
    std::vector<Entry> entries;
    std::optional<Entry> open;
    std::size_t bodyStart = 0;
    for (std::size_t at = 0; at < doc.size();) {
        std::size_t end = doc.find('\n', at);
        // A last line with no newline still counts as a line, running to the end of the document.
        std::size_t next = end == std::string_view::npos ? doc.size() : end + 1;
        std::string_view line = doc.substr(at, next - at);
        if (line.ends_with('\n')) line.remove_suffix(1);
        // Any line starting with '#' closes the open entry, even a heading that is not an entry
        // heading, so a "## Section" line ends the body before it and opens nothing.
        if (line.starts_with('#')) {
            if (open) entries.push_back({open->code, doc.substr(bodyStart, at - bodyStart)});
            open.reset();
            if (std::optional<std::string_view> code = EntryCode(line)) open = Entry{*code, {}};
            bodyStart = next;
        }
        at = next;
    }
    // The last entry runs to the end of the document, since no heading follows to close it.
    if (open) entries.push_back({open->code, doc.substr(bodyStart)});
    return entries;
}

} // namespace

std::optional<std::string> ExplainFinding(std::string_view code) {
    for (const Entry& entry : Entries()) {
        // If a code has two entries, the first in document order is the one returned.
        if (entry.code != code) continue;
        std::string_view body = entry.body;
        while (body.ends_with('\n')) body.remove_suffix(1);
        // The trailing newlines are trimmed first, so the text ends in exactly one; an entry with
        // an empty body gives the code followed by two newlines.
        return std::string(code) + "\n" + std::string(body) + "\n";
    }
    return std::nullopt;
}

std::vector<std::string_view> ExplainedCodes() {
    std::vector<std::string_view> codes;
    for (const Entry& entry : Entries()) codes.push_back(entry.code);
    return codes;
}

} // namespace marlith::structure

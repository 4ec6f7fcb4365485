// Findings of one code in one container past the first MaxListedFindings: counted, not
// passed on, and when the container closes one note says how many there were. A file of
// 20,000 repeated chunks then costs the outputs and the memory of 100 findings, in every
// view at once, and the counts (and so --check's exit status) stay exact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "structure/walk.h"

namespace marlith::structure {

constexpr std::uint64_t MaxListedFindings = 100;

// The code of the note that stands for the findings not listed.
inline constexpr const char* NotListedCode = "findings-not-listed";

class FindingLimit {
public:
    // Findings go on to `visitor`; until a container opens they count as the file's.
    explicit FindingLimit(Visitor& visitor);

    // A container opens: the findings reported until it closes are counted as its own.
    void Open();
    // Passes `finding` on, unless MaxListedFindings of its code were already passed on
    // in the container open.
    void Report(Finding finding);
    // Counts a finding of `code` and `severity` that Report would only count, and then
    // returns true; false, counting nothing, when it would be passed on.
    bool CountUnlisted(std::string_view code, Severity severity);
    // The container opened last closes (null: the walk of the file ends): a note for each
    // code past the limit in it, at the container's offset (the file's: 0).
    void Close(const Chunk* container);

private:
    struct CodeCount {
        std::string code;
        std::uint64_t listed = 0;
        FindingCounts unlisted;
    };

    Visitor& visitor_;
    // The file's counts, then those of each container open; few codes each.
    std::vector<std::vector<CodeCount>> open_;
};

} // namespace marlith::structure

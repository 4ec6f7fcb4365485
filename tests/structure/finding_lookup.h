// What tests ask of the findings a walk reported, whichever visitor kept them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "structure/model.h"

namespace marlith::test {

// The first finding of `code`, or null when there is none.
inline const structure::Finding* Find(const std::vector<structure::Finding>& findings, std::string_view code) {
    auto found = std::find_if(findings.begin(), findings.end(),
                              [&](const structure::Finding& f) { return f.code == code; });
    return found == findings.end() ? nullptr : &*found;
}

inline bool HasError(const std::vector<structure::Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const structure::Finding& f) { return f.severity == structure::Severity::Error; });
}

// One line a finding, for the message of a failed check.
inline std::string Codes(const std::vector<structure::Finding>& findings) {
    std::string codes;
    for (const structure::Finding& f : findings) codes += f.code + " @" + std::to_string(f.offset) + ": " + f.message + "\n";
    return codes;
}

} // namespace marlith::test

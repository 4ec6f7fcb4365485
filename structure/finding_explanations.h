// What each finding code means, which writers cause it and what to do about it: the
// entries of docs/findings.md, built into the program from that file at build time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::structure {

// docs/findings.md as it is (written into a source file by embed_document.cmake).
extern const std::string_view FindingsDocument;

// The entry of `code` from its heading to the next, the heading given as the code
// alone, with one line end at its end; nullopt for a code the document does not have.
std::optional<std::string> ExplainFinding(std::string_view code);

// Every code the document has an entry for, in its order.
std::vector<std::string_view> ExplainedCodes();

} // namespace marlith::structure

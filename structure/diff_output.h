// The differences of two files for people (one line each, silent when there are none)
// and as one JSON object.
#pragma once

#include <cstdint>
#include <string_view>

#include "structure/diff.h"
#include "structure/output.h"

namespace marlith::structure {

// One line per difference, "PATH: what changed", and for each audio chunk compared,
// whether its bytes are identical; nothing at all when nothing differs. Past `limit`
// bytes (OutputLimit of the two files' lengths together) the lines stop and an
// "error: output-too-large: ..." line ends the text.
void WriteDiffText(const DiffResult& result, const TextSink& out, std::uint64_t limit);

// {"before": A, "after": B, "identical": bool, "differences": [...], "audio": [...]}
// and a line end; past `limit` bytes the arrays end early and "findings" follows,
// holding the "output-too-large" finding.
void WriteDiffJson(const DiffResult& result, std::string_view before, std::string_view after, const TextSink& out,
                   std::uint64_t limit);

} // namespace marlith::structure

// The differences of two files for people (one line each, silent when there are none)
// and as one JSON object.
#pragma once

#include <string_view>

#include "structure/diff.h"
#include "structure/output.h"

namespace marlith::structure {

// One line per difference, "PATH: what changed", and for each audio chunk compared,
// whether its bytes are identical; nothing at all when nothing differs.
void WriteDiffText(const DiffResult& result, const TextSink& out);

// {"before": A, "after": B, "identical": bool, "differences": [...], "audio": [...]}
// and a line end.
void WriteDiffJson(const DiffResult& result, std::string_view before, std::string_view after, const TextSink& out);

} // namespace marlith::structure

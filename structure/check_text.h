// --check's text: one line per finding, PATH: OFFSET: SEVERITY: CODE: message.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "structure/output.h"

namespace marlith::structure {

// Writes the lines of the file at `path` (a name for people, made safe here), as many
// as fit in `limit` bytes with room for a last one: the "output-too-large" finding,
// returned when the lines were cut.
std::optional<Finding> WriteCheckLines(std::string_view path, std::span<const Finding> findings,
                                       const TextSink& out, std::uint64_t limit);

} // namespace marlith::structure

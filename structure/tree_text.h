// The structure of a file for people: one line per chunk, indented by depth, with its
// offset in hex and decimal, its size (stored and true where they differ) and its main
// fields; each finding on a line of its own under the chunk it concerns.
//   RIFF 'WAVE' at 0x0 (0): 1,036 bytes
//     fmt  at 0xC (12): 16 bytes - formatTag 1, channels 2, ...
//       warning: pad-byte-missing: ...
#pragma once

#include <string>
#include <vector>

#include "structure/byte_source.h"
#include "structure/output.h"

namespace marlith::structure {

// Writes the tree of the file (two walks: findings first, then the chunks with them);
// `colour` marks the severities with ANSI colours. The file's findings, and
// "output-too-large" when the text reached `limit` bytes (by default the file's
// OutputLimit) and was cut at a whole line.
std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, bool colour);
std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, bool colour, std::uint64_t limit);

} // namespace marlith::structure

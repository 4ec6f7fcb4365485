// The structure of a file for people: one line per chunk, indented by depth, with its
// offset in hex and decimal and its size (stored and true where they differ); under
// it each decoded field on a line of its own (tree_fields.h), then each finding on
// the chunk.
//   RIFF 'WAVE' at 0x0 (0): 1,036 bytes
//     fmt  at 0xC (12): 16 bytes
//         wFormatTag  1
//         ...
//       warning: pad-byte-missing: ...
#pragma once

#include <string>
#include <vector>

#include "structure/byte_source.h"
#include "structure/output.h"

namespace marlith::structure {

struct TreeOptions {
    bool colour = false; // the severities in ANSI colours
    bool full = false;   // every item of long lists, not only the first 20
};

// Writes the tree of the file in one walk, its lines held (TreeSpool) until the
// findings that go under them are known.
// Returns the file's findings, and "output-too-large" when the text reached `limit`
// bytes (by default the file's OutputLimit) and was cut at a whole line.
std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options = {});
std::vector<Finding> WriteTree(ByteSource& source, const TextSink& out, TreeOptions options, std::uint64_t limit);

} // namespace marlith::structure

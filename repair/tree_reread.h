// The walk takes each size as given and, past a misread one, goes on as best it can:
// a repair that followed it there would cut audio off, or write a new size over bytes
// that were never one. Where reading the chunks by their own sizes accounts for every
// byte of the form and the walk's reading does not, the tree takes that reading.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "repair/chunk_tree.h"
#include "repair/plan.h"
#include "structure/byte_source.h"

namespace marlith::repair {

struct Reread {
    std::vector<Change> changes;       // what the new reading changes that no size line says
    std::optional<std::string> cannot; // two readings that both hold, or neither
};

// Rewrites `file`'s tree (and adds to its findings the codes of the sizes it re-read).
Reread RereadForm(structure::ByteSource& source, WalkedFile& file);

} // namespace marlith::repair

// The structure walk's chunks kept as a tree, with its findings: the planner needs
// to look ahead (fmt after data, the first data before ds64 is written).
#pragma once

#include <optional>
#include <vector>

#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::repair {

struct ChunkNode {
    structure::Chunk chunk; // without its fields: the planner reads what it needs itself
    std::vector<ChunkNode> children;
    bool container = false;
};

// Lists nested deeper than this are not kept: no sound file comes near it, and the
// planner walks the tree by recursion.
inline constexpr int MaxTreeDepth = 256;

struct WalkedFile {
    std::optional<ChunkNode> form; // none when the file is not RIFF, RF64 or BW64
    std::vector<structure::Finding> findings;
    bool tooDeep = false; // chunks past MaxTreeDepth were left out of `form`
};

WalkedFile WalkTree(structure::ByteSource& source);

} // namespace marlith::repair

// The differences between two files' structures: chunks matched by their path in the
// tree ("RIFF 'WAVE'/LIST 'INFO'/INAM", "[2]" after the second of a name among its
// siblings), then added, removed, moved or resized chunks, changed fields, and bytes
// that differ in chunks of the same size, audio included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "structure/byte_source.h"
#include "structure/model.h"

namespace marlith::structure {

constexpr std::size_t NoParent = static_cast<std::size_t>(-1);

// One chunk of a file and its place in the tree: its parent's index and its own step
// ("LIST 'INFO'", "junk[2]"), so that a path costs one step per chunk however deep it
// lies; containers' fields are those Leave gave them.
struct TreeChunk {
    std::size_t parent = NoParent;
    std::string step;
    std::size_t end = 0; // the index after its last descendant
    Chunk chunk;
    bool container = false;
};

// Every chunk of a file in file order, held whole (diffing needs both files at once).
struct FileTree {
    std::vector<TreeChunk> chunks;
    bool riff = true; // false when the file has no RIFF, RF64 or BW64 header

    // "RIFF 'WAVE'/LIST 'INFO'/INAM": the steps from the root down to chunk `index`.
    std::string Path(std::size_t index) const;
};

// A chunk of one of the two files compared, whose path is made only when it is
// written; the tree must outlive it.
struct ChunkPath {
    const FileTree* tree = nullptr;
    std::size_t index = 0;

    std::string Text() const { return tree->Path(index); }
};

FileTree ReadTree(ByteSource& source);

// A chunk only in the second file, and where it lies in it. A container stands for
// its children, which get no difference of their own.
struct ChunkAdded {
    ChunkPath path;
    std::uint64_t offset = 0; // of its ID in the second file
    std::uint64_t size = 0;   // of its body
};

// A chunk only in the first file, and where it lay in it; a container stands for its
// children too.
struct ChunkRemoved {
    ChunkPath path;
    std::uint64_t offset = 0; // of its ID in the first file
    std::uint64_t size = 0;   // of its body
};

// A chunk in both files at different offsets.
struct ChunkMoved {
    ChunkPath path;
    std::uint64_t fromOffset = 0; // in the first file
    std::uint64_t toOffset = 0;   // in the second
};

// A chunk in both files with bodies of different sizes.
struct ChunkResized {
    ChunkPath path;
    std::uint64_t fromSize = 0; // in the first file
    std::uint64_t toSize = 0;   // in the second
};

// A field of a chunk in both files, by its path among the fields ("text",
// "loops[0].dwEnd"), with a different value.
struct FieldChanged {
    ChunkPath path;
    std::string field;
    Value before;
    Value after;
};

// A field, or an item of a list, only in the second file's chunk.
struct FieldAdded {
    ChunkPath path;
    std::string field;
    Value value; // in the second file
};

// A field, or an item of a list, only in the first file's chunk.
struct FieldRemoved {
    ChunkPath path;
    std::string field;
    Value value; // in the first file
};

// The field differences of a chunk past the first MaxFieldDifferences, only counted.
struct MoreFieldDifferences {
    ChunkPath path;
    std::uint64_t count = 0;
};

// A chunk of one size in both files whose bodies differ.
struct BytesDiffer {
    ChunkPath path;
    std::uint64_t firstDifference = 0; // the first byte that differs, from the start of the body
    bool audio = false;                // the chunk holds audio ("data", a SoundFont's "smpl")
};

// One difference, of the kind its type tells; the two files' chunks are matched by path.
using Difference = std::variant<ChunkAdded, ChunkRemoved, ChunkMoved, ChunkResized, FieldChanged, FieldAdded,
                                FieldRemoved, MoreFieldDifferences, BytesDiffer>;

// The chunk that any difference is of.
const ChunkPath& PathOf(const Difference& difference);

// An audio chunk ("data", a SoundFont's "smpl") present in both files at one size.
struct AudioComparison {
    ChunkPath path;
    std::optional<std::uint64_t> firstDifference; // nullopt: identical
};

struct DiffResult {
    std::vector<Difference> differences;
    std::vector<AudioComparison> audio;
};

// Field differences listed per chunk before they are only counted.
constexpr std::size_t MaxFieldDifferences = 20;

// The result's paths point into the two trees.
DiffResult DiffFiles(ByteSource& before, const FileTree& beforeTree, ByteSource& after, const FileTree& afterTree);

// The first byte at which [aOffset, +size) of `a` and [bOffset, +size) of `b` differ,
// compared in bounded buffers; nullopt when they are the same.
std::optional<std::uint64_t> FirstDifference(ByteSource& a, std::uint64_t aOffset, ByteSource& b,
                                             std::uint64_t bOffset, std::uint64_t size);

} // namespace marlith::structure

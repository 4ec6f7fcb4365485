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

// One chunk of a file with its path; containers' fields are those Leave gave them.
struct TreeChunk {
    std::string path;
    Chunk chunk;
    bool container = false;
};

// Every chunk of a file in file order, held whole (diffing needs both files at once).
struct FileTree {
    std::vector<TreeChunk> chunks;
    bool riff = true; // false when the file has no RIFF, RF64 or BW64 header
};

FileTree ReadTree(ByteSource& source);

// A chunk only in the second file, and where it lies in it. A container stands for
// its children, which get no difference of their own.
struct ChunkAdded {
    std::string path;
    std::uint64_t offset = 0; // of its ID in the second file
    std::uint64_t size = 0;   // of its body
};

// A chunk only in the first file, and where it lay in it; a container stands for its
// children too.
struct ChunkRemoved {
    std::string path;
    std::uint64_t offset = 0; // of its ID in the first file
    std::uint64_t size = 0;   // of its body
};

// A chunk in both files at different offsets.
struct ChunkMoved {
    std::string path;
    std::uint64_t fromOffset = 0; // in the first file
    std::uint64_t toOffset = 0;   // in the second
};

// A chunk in both files with bodies of different sizes.
struct ChunkResized {
    std::string path;
    std::uint64_t fromSize = 0; // in the first file
    std::uint64_t toSize = 0;   // in the second
};

// A field of a chunk in both files, by its path among the fields ("text",
// "loops[0].dwEnd"), with a different value.
struct FieldChanged {
    std::string path;
    std::string field;
    Value before;
    Value after;
};

// A field, or an item of a list, only in the second file's chunk.
struct FieldAdded {
    std::string path;
    std::string field;
    Value value; // in the second file
};

// A field, or an item of a list, only in the first file's chunk.
struct FieldRemoved {
    std::string path;
    std::string field;
    Value value; // in the first file
};

// The field differences of a chunk past the first MaxFieldDifferences, only counted.
struct MoreFieldDifferences {
    std::string path;
    std::uint64_t count = 0;
};

// A chunk of one size in both files whose bodies differ.
struct BytesDiffer {
    std::string path;
    std::uint64_t firstDifference = 0; // the first byte that differs, from the start of the body
    bool audio = false;                // the chunk holds audio ("data", a SoundFont's "smpl")
};

// One difference, of the kind its type tells; the two files' chunks are matched by path.
using Difference = std::variant<ChunkAdded, ChunkRemoved, ChunkMoved, ChunkResized, FieldChanged, FieldAdded,
                                FieldRemoved, MoreFieldDifferences, BytesDiffer>;

// The path of the chunk that any difference is of.
const std::string& PathOf(const Difference& difference);

// An audio chunk ("data", a SoundFont's "smpl") present in both files at one size.
struct AudioComparison {
    std::string path;
    std::optional<std::uint64_t> firstDifference; // nullopt: identical
};

struct DiffResult {
    std::vector<Difference> differences;
    std::vector<AudioComparison> audio;
};

// Field differences listed per chunk before they are only counted.
constexpr std::size_t MaxFieldDifferences = 20;

DiffResult DiffFiles(ByteSource& before, const FileTree& beforeTree, ByteSource& after, const FileTree& afterTree);

// The first byte at which [aOffset, +size) of `a` and [bOffset, +size) of `b` differ,
// compared in bounded buffers; nullopt when they are the same.
std::optional<std::uint64_t> FirstDifference(ByteSource& a, std::uint64_t aOffset, ByteSource& b,
                                             std::uint64_t bOffset, std::uint64_t size);

} // namespace marlith::structure

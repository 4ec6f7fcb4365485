// The differences between two files' structures: chunks matched by their path in the
// tree ("RIFF 'WAVE'/LIST 'INFO'/INAM", "[2]" after the second of a name among its
// siblings), then added, removed, moved or resized chunks, changed fields, and bytes
// that differ in chunks of the same size, audio included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

struct Difference {
    enum class Kind {
        Added,        // `after` chunk only in the second file
        Removed,      // `before` chunk only in the first
        Moved,        // offset before -> after
        Resized,      // size before -> after
        FieldChanged, // field: before -> after
        FieldAdded,
        FieldRemoved,
        MoreFields,   // `count` more field differences of the chunk, not listed
        BytesDiffer,  // the bodies of equal size differ, first at byte `count` of the body
    };
    Kind kind;
    std::string path;
    std::string field;                    // field kinds: "text", "loops[0].dwEnd"
    std::optional<Value> before, after;   // field kinds
    std::uint64_t beforeNumber = 0;       // Removed, Moved, Resized: offset or size
    std::uint64_t afterNumber = 0;        // Added, Moved, Resized
    std::uint64_t beforeSize = 0;         // Removed: size
    std::uint64_t afterSize = 0;          // Added: size
    std::uint64_t count = 0;              // MoreFields, BytesDiffer
    bool audio = false;                   // BytesDiffer in audio
};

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

// A compact index of a file's chunks, built by the structure walk: one small record per
// chunk, the children of each container, the findings, and the fields of the chunks
// whose fields are small. A million chunks cost tens of megabytes, not a tree of
// objects; the fields of the others are decoded again when asked for.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "structure/model.h"

namespace marlith::inspector {

inline constexpr std::uint32_t NoChunk = 0xFFFFFFFF;

// Which findings concern a chunk: one bit per severity.
enum FindingMark : std::uint8_t {
    MarkError = 1,
    MarkWarning = 2,
    MarkNote = 4,
};

struct IndexedChunk {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;       // the true size of the body
    std::uint64_t storedSize = 0; // as the header (or ds64) gives it
    FourCC id;
    FourCC type; // containers only: the list or form type, or for a kgrp its ID
    std::uint32_t parent = NoChunk;
    std::uint32_t row = 0;        // among its parent's children
    std::uint32_t firstChild = 0; // into ChunkIndex::children
    std::uint32_t childCount = 0;
    std::uint32_t fields = NoChunk; // into ChunkIndex::fieldStarts; NoChunk: decode again
    structure::Padding padding = structure::Padding::NotNeeded;
    bool container = false;
    bool typed = false; // a container with a type after its header: all but a kgrp
    bool hasFields = false;
    std::uint8_t marks = 0;      // FindingMark bits of the findings at the chunk
    std::uint8_t innerMarks = 0; // and of those at chunks inside it

    // Header, list type, body and pad byte: the bytes the chunk takes in the file.
    std::uint64_t HeaderSize() const { return typed ? 12 : 8; }
    std::uint64_t End() const;
};

// What the summary line tells of the file.
struct FileSummary {
    std::string form;       // "RIFF 'WAVE'"
    std::string format;     // fmt's formatName, or its tag
    std::uint64_t channels = 0;
    std::uint64_t sampleRate = 0;
    std::uint64_t bitsPerSample = 0;
    std::optional<double> duration; // data's, in seconds
};

struct ChunkIndex {
    std::filesystem::path path;
    std::uint64_t length = 0;
    // In file order, which is also depth-first order: a container before its children.
    std::deque<IndexedChunk> chunks;
    std::vector<std::uint32_t> children; // each container's children, contiguous
    std::vector<structure::Finding> findings; // ordered by offset
    structure::FindingCounts counts;           // with those not listed that notes stand for
    std::string packedFields;                  // PackFields of the kept fields, one after another
    std::vector<std::uint64_t> fieldStarts;    // where each kept chunk's fields start
    FileSummary summary;

    std::uint32_t Child(std::uint32_t container, std::uint32_t row) const {
        return children[chunks[container].firstChild + row];
    }
    // The chunk whose header is at `offset`, if one is.
    std::optional<std::uint32_t> ChunkAt(std::uint64_t offset) const;
    // The deepest chunk whose bytes hold the byte at `offset`.
    std::optional<std::uint32_t> ChunkHolding(std::uint64_t offset) const;
    // The kept fields of a chunk; nullopt when they were too large to keep.
    std::optional<structure::Fields> KeptFields(std::uint32_t chunk) const;
    // "RIFF 'WAVE'/LIST 'INFO'/INAM": the chunk's name and those of its containers.
    std::string PathOf(std::uint32_t chunk) const;
};

// "LIST 'INFO'" or "fmt ": how the tree names a chunk.
std::string ChunkName(const IndexedChunk& chunk);

// How far a walk got and whether it should stop; shared with the thread that walks.
struct WalkProgress {
    std::atomic<std::uint64_t> offset{0}; // of the last chunk reached
    std::atomic<bool> cancel{false};
};

// Walks the file into an index. Nullopt, with the reason, when the file cannot be
// opened, or when `progress.cancel` was set during the walk.
std::optional<ChunkIndex> BuildChunkIndex(const std::filesystem::path& path, WalkProgress& progress,
                                          std::string& whyNot);

// The fields of the chunk at `offset` (a container's: those that sum up its children),
// as the walk decodes them: the walk runs again until it reaches the chunk. Nothing
// when `progress.cancel` is set first.
structure::Fields DecodeFieldsAt(const std::filesystem::path& path, std::uint64_t offset, bool container,
                                 WalkProgress& progress);

} // namespace marlith::inspector

// Where the tree's lines go (TreeLines), with the places of each chunk's findings:
// before a chunk's own line go the findings on bytes before it, after its lines those
// on it. TreeLineBlock gathers the lines as they are made and hands them on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace marlith::structure {

// `line` without the spaces it ends with: no line of the tree ends with one.
inline std::string_view WithoutTrailingSpaces(std::string_view line) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    return line;
}

// Where a chunk stands in the file and in the tree: a finding on bytes inside it (not at
// its start) goes under it.
struct ChunkPlace {
    std::uint64_t offset = 0;
    std::uint64_t end = 0; // past its body and its pad byte
    int depth = 0;
};

class TreeLines {
public:
    virtual ~TreeLines() = default;
    // Before a chunk's own line.
    virtual void ChunkStart(const ChunkPlace& place) = 0;
    // Whole lines, each with its line end and without trailing spaces; false once no
    // more lines are taken.
    virtual bool Lines(std::string_view text) = 0;
    // After the chunk's own lines: a container's line, or a leaf's and its fields'.
    virtual void ChunkEnd() = 0;
    // A chunk and all its lines at once; false once no more lines are taken.
    virtual bool Chunk(const ChunkPlace& place, std::string_view lines) {
        ChunkStart(place);
        bool more = Lines(lines);
        ChunkEnd();
        return more;
    }
};

// Lines gathered and handed on together, a chunk with its lines at a time (or a
// block of a long one's): a million chunks make a million hand-offs, not three per
// line. A line may be made in place, so that the common ones are never copied.
class TreeLineBlock {
public:
    explicit TreeLineBlock(TreeLines& to) : to_(to) {}

    // The lines from here to ChunkEnd are those of the chunk at `place`.
    void ChunkStart(const ChunkPlace& place) {
        Flush();
        chunkOpen_ = true;
        place_ = place;
    }
    void ChunkEnd();

    // Takes a line without its line end, its trailing spaces dropped; false once no
    // more lines are taken.
    bool Line(std::string_view line) {
        return LineMade(line.size(), [line](char* at) { return std::copy(line.begin(), line.end(), at); });
    }

    // The same for a line made in place: `compose(at)` writes at most `maxSize` bytes
    // and returns where they end.
    template <typename Compose>
    bool LineMade(std::size_t maxSize, Compose compose) {
        if (stopped_) return false;
        char* start = Room(maxSize + 1);
        char* end = start + WithoutTrailingSpaces(std::string_view(start, compose(start))).size();
        *end++ = '\n';
        size_ = static_cast<std::size_t>(end - data_.get());
        return size_ < FlushSize || Flush();
    }

    // Hands on the lines taken so far (after the start of their chunk); false once no
    // more lines are taken.
    bool Flush();

    bool Stopped() const { return stopped_; }

private:
    char* Room(std::size_t count) {
        if (capacity_ - size_ < count) Grow(count);
        return data_.get() + size_;
    }
    void Grow(std::size_t count);

    static constexpr std::size_t FlushSize = 16 * 1024;
    TreeLines& to_;
    bool chunkOpen_ = false; // a chunk started whose start is not handed on yet
    ChunkPlace place_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool stopped_ = false;
};

} // namespace marlith::structure

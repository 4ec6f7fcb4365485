// Where the tree's lines go, with the places of each chunk's findings: before a
// chunk's own line go the findings on bytes before it, after its lines those on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marlith::structure {

class TreeLines {
public:
    virtual ~TreeLines() = default;
    // Before a chunk's own line.
    virtual void ChunkStart(std::uint64_t offset, int depth) = 0;
    // Whole lines, each with its line end and without trailing spaces; false once no
    // more lines are taken.
    virtual bool Lines(std::string_view text) = 0;
    // After the chunk's own lines: a container's line, or a leaf's and its fields'.
    virtual void ChunkEnd() = 0;
};

// Lines gathered and handed on together, a chunk's at a time (or a block of a long
// one's): a million chunks make a million hand-offs, not one per line.
class TreeLineBlock {
public:
    explicit TreeLineBlock(TreeLines& to) : to_(to) {}

    // Takes a line without its line end, its trailing spaces dropped; false once no
    // more lines are taken.
    bool Line(std::string_view line) {
        if (stopped_) return false;
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        text_ += line;
        text_ += '\n';
        return text_.size() < FlushSize || Flush();
    }

    // Hands on the lines taken so far; false once no more lines are taken.
    bool Flush() {
        if (!text_.empty() && !stopped_ && !to_.Lines(text_)) stopped_ = true;
        text_.clear();
        return !stopped_;
    }

    bool Stopped() const { return stopped_; }

private:
    static constexpr std::size_t FlushSize = 16 * 1024;
    TreeLines& to_;
    std::string text_;
    bool stopped_ = false;
};

} // namespace marlith::structure

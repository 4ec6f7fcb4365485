/*
 * Gathers tree lines in one growing buffer and hands them to a TreeLines target. A chunk whose
 * lines were never flushed goes out in a single Chunk call; otherwise it goes out as start, runs
 * of lines and end. Once the target refuses, every later line is dropped.
 */
#include "structure/tree_lines.h"

#include <cstring>

namespace marlith::structure {

void TreeLineBlock::ChunkEnd() {
    if (chunkOpen_) {
        // Every line of the chunk is here: all of it in one.
        chunkOpen_ = false;
        // No flush happened since ChunkStart, so the buffer holds exactly this chunk's lines.
        if (!stopped_ && !to_.Chunk(place_, std::string_view(data_.get(), size_))) stopped_ = true;
        size_ = 0;
        return;
    }
    Flush();
    if (!stopped_) to_.ChunkEnd();
}

bool TreeLineBlock::Flush() {
    if (stopped_) {
        size_ = 0;
        return false;
    }
    if (chunkOpen_) {
        // The chunk's start must reach the target before its first lines.
        to_.ChunkStart(place_);
        chunkOpen_ = false;
    }
    if (size_ > 0 && !to_.Lines(std::string_view(data_.get(), size_))) stopped_ = true;
    size_ = 0;
    return !stopped_;
}

void TreeLineBlock::Grow(std::size_t count) {
    std::size_t capacity = std::max({capacity_ * 2, size_ + count, FlushSize + 1024});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

} // namespace marlith::structure

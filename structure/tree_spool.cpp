#include "structure/tree_spool.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace marlith::structure {

namespace {

// Each record starts with its kind; a run's length and a chunk's place follow in the
// machine's own byte order, as the file is read back by the process that wrote it.
constexpr char RunRecord = 'T';
constexpr char StartRecord = 'S';
constexpr char EndRecord = 'E';
constexpr char ChunkRecord = 'C'; // a chunk's start, its lines as a run and its end in one
constexpr std::size_t ReadBlock = 16 * 1024;

using RunLength = std::uint32_t;
constexpr std::size_t PlaceSize = 2 * sizeof(std::uint64_t) + sizeof(int); // a chunk's offset, end and depth

} // namespace

TreeSpool::TreeSpool(std::uint64_t limit) : limit_(limit) {}

void TreeSpool::ChunkStart(const ChunkPlace& place) {
    if (Stopped()) return;
    char* at = Room(1 + PlaceSize);
    *at = StartRecord;
    PlaceAt(at + 1, place);
    size_ += 1 + PlaceSize;
}

bool TreeSpool::Lines(std::string_view text) { return PutLines(RunRecord, nullptr, text); }

bool TreeSpool::Chunk(const ChunkPlace& place, std::string_view lines) {
    return PutLines(ChunkRecord, &place, lines);
}

void TreeSpool::ChunkEnd() {
    if (Stopped()) return;
    *Room(1) = EndRecord;
    ++size_;
    SpillIfFull();
}

void TreeSpool::PlaceAt(char* at, const ChunkPlace& place) {
    std::memcpy(at, &place.offset, sizeof place.offset);
    std::memcpy(at + sizeof place.offset, &place.end, sizeof place.end);
    std::memcpy(at + 2 * sizeof place.offset, &place.depth, sizeof place.depth);
}

bool TreeSpool::PutLines(char kind, const ChunkPlace* place, std::string_view lines) {
    if (Stopped()) return false;
    auto length = static_cast<RunLength>(lines.size());
    std::size_t head = 1 + (place != nullptr ? PlaceSize : 0) + sizeof length;
    char* at = Room(head + lines.size());
    *at++ = kind;
    if (place != nullptr) {
        PlaceAt(at, *place);
        at += PlaceSize;
    }
    std::memcpy(at, &length, sizeof length);
    if (!lines.empty()) std::memcpy(at + sizeof length, lines.data(), lines.size());
    size_ += head + lines.size();
    lineBytes_ += lines.size();
    SpillIfFull();
    return !Stopped();
}

void TreeSpool::Grow(std::size_t count) {
    // Doubled as a buffer grows, but not far past the memory the spool keeps.
    std::size_t capacity = std::max({std::min(capacity_ * 2, SpoolMemoryBytes + ReadBlock), size_ + count, ReadBlock});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

void TreeSpool::SpillIfFull() {
    if (size_ >= SpoolMemoryBytes && !Spill()) failed_ = true;
}

bool TreeSpool::Spill() {
    if (!file_) file_.reset(std::tmpfile());
    if (!file_ || std::fwrite(buffer_.get(), 1, size_, file_.get()) != size_) return false;
    size_ = 0;
    return true;
}

bool TreeSpool::Refill(std::size_t count) {
    if (!file_) return false;
    std::size_t unread = size_ - at_;
    if (unread > 0) std::memmove(buffer_.get(), buffer_.get() + at_, unread);
    size_ = unread;
    at_ = 0;
    while (size_ < count) {
        Room(std::max(count - size_, ReadBlock));
        std::size_t got = std::fread(buffer_.get() + size_, 1, capacity_ - size_, file_.get());
        if (got == 0) return false;
        size_ += got;
    }
    return true;
}

bool TreeSpool::ReadBack(TreeLines& to) {
    if (failed_) return false;
    if (file_) {
        // The rest joins the file, which is then read from its start.
        if (!Spill() || std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
    }
    at_ = 0;
    // Lines go out from here on: a spool that fails now cannot be made good.
    auto lost = [] { return std::runtime_error("the tree's temporary file could not be read back"); };
    while (Ensure(1)) {
        char kind = buffer_[at_++];
        bool starts = kind == StartRecord || kind == ChunkRecord;
        bool hasLines = kind == RunRecord || kind == ChunkRecord;
        if (!starts && !hasLines && kind != EndRecord) throw lost();
        ChunkPlace place;
        RunLength length = 0;
        if (starts && !(Take(&place.offset, sizeof place.offset) && Take(&place.end, sizeof place.end) &&
                        Take(&place.depth, sizeof place.depth))) {
            throw lost();
        }
        if (hasLines && !(Take(&length, sizeof length) && Ensure(length))) throw lost();
        std::string_view lines(buffer_.get() + at_, length);
        at_ += length;
        switch (kind) {
        case ChunkRecord: to.Chunk(place, lines); break;
        case StartRecord: to.ChunkStart(place); break;
        case RunRecord: to.Lines(lines); break;
        default: to.ChunkEnd(); break;
        }
    }
    if (file_ && std::ferror(file_.get())) throw lost();
    return true;
}

} // namespace marlith::structure

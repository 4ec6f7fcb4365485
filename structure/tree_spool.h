// The tree's lines kept until the walk has found every finding, which go under chunks
// whose lines came long before: in memory, and past SpoolMemoryBytes in a temporary
// file, so that the tree of a million chunks takes no more memory than that of a few.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "structure/tree_lines.h"

namespace marlith::structure {

constexpr std::size_t SpoolMemoryBytes = 16 * 1024;

class TreeSpool : public TreeLines {
public:
    // Lines are taken until they hold more than `limit` bytes (with their line ends):
    // more than that the tree never writes.
    explicit TreeSpool(std::uint64_t limit);

    void ChunkStart(const ChunkPlace& place) override;
    bool Lines(std::string_view text) override;
    void ChunkEnd() override;
    bool Chunk(const ChunkPlace& place, std::string_view lines) override;

    // The temporary file could not be made or written: what was spooled is incomplete.
    bool Failed() const { return failed_; }
    // Hands what was spooled to `to`, in order. False, with nothing handed on, when the
    // temporary file could not be finished; throws std::runtime_error when it fails to
    // read back once lines have gone out.
    bool ReadBack(TreeLines& to);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool Stopped() const { return failed_ || lineBytes_ > limit_; }
    // Room for `count` more bytes at the end of the buffer.
    char* Room(std::size_t count) {
        if (capacity_ - size_ < count) Grow(count);
        return buffer_.get() + size_;
    }
    void Grow(std::size_t count);

    // A chunk's place at `at`, as its records hold it.
    static void PlaceAt(char* at, const ChunkPlace& place);
    // A record of lines: its kind, the chunk's place for a whole chunk, the lines'
    // length and the lines, made room for at once. False once no more are taken.
    bool PutLines(char kind, const ChunkPlace* place, std::string_view lines);

    // Moves the buffer to the file once it holds SpoolMemoryBytes.
    void SpillIfFull();
    bool Spill();
    // At least `count` unread bytes in the buffer, reading more from the file; false
    // at its end.
    bool Ensure(std::size_t count) { return size_ - at_ >= count || Refill(count); }
    // The next `count` bytes read back into `to`; false at the file's end.
    bool Take(void* to, std::size_t count) {
        if (!Ensure(count)) return false;
        std::memcpy(to, buffer_.get() + at_, count);
        at_ += count;
        return true;
    }
    bool Refill(std::size_t count);

    std::uint64_t limit_;
    std::uint64_t lineBytes_ = 0;
    bool failed_ = false;
    std::unique_ptr<char[]> buffer_; // what is not in the file yet; on reading back, what was read
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t at_ = 0; // on reading back, the next byte of the buffer
    std::unique_ptr<std::FILE, FileCloser> file_;
};

} // namespace marlith::structure

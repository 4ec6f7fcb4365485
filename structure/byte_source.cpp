/*
 * Serves reads from one of three sources: a regular file, caller-owned memory, or a reader
 * function. Memory is copied or viewed straight from its span. File and reader bytes pass through
 * a single buffer of up to 16 KiB, which Fill reloads whenever a read falls outside it. ReadAt,
 * ReadThroughBuffer and View share bufferStart_, bufferSize_ and lastOffset_, and lastOffset_
 * tells Fill when the caller is walking backwards.
 */
#include "structure/byte_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace marlith::structure {

namespace {

// Headers and decoded bodies are small; a larger buffer would only fetch bytes
// nobody looks at.
constexpr std::size_t BufferCapacity = 16 * 1024;

} // namespace

// The length is taken once, at open, and every later read is clipped to it.
std::optional<ByteSource> ByteSource::OpenFile(const std::filesystem::path& path, OpenFailure& failure) {
    std::optional<RegularFile> file = RegularFile::Open(path, failure);
    if (!file) return std::nullopt;
    ByteSource source;
    source.length_ = file->Size();
    source.file_ = std::move(file);
    return source;
}

std::optional<ByteSource> ByteSource::OpenFile(const std::filesystem::path& path, std::string& whyNot) {
    OpenFailure failure;
    std::optional<ByteSource> source = OpenFile(path, failure);
    if (!source) whyNot = std::move(failure.whyNot);
    return source;
}

// Buffered() is false for this source, so reads copy or view the span directly and never fill a
// buffer.
ByteSource ByteSource::FromMemory(std::span<const std::uint8_t> bytes) {
    ByteSource source;
    source.memory_ = bytes;
    source.length_ = bytes.size();
    return source;
}

ByteSource ByteSource::FromReader(std::uint64_t length, Reader read) {
    ByteSource source;
    source.length_ = length;
    source.reader_ = std::move(read);
    return source;
}

bool ByteSource::Fill(std::uint64_t offset, std::uint64_t end, bool backwards) {
    buffer_.resize(BufferCapacity);
    // A caller stepping backwards to bytes just before the buffer: take the block that
    // ends where it starts, so that a walk back from the end costs one read a block,
    // not one a step.
    if (backwards && bufferSize_ > 0 && end <= bufferStart_ && bufferStart_ - offset <= BufferCapacity) {
        // Example: with the buffer at 32768, a read of [30000, 30004) loads [16384, 32768), which
        // covers the read; near the start of the source the block clamps to 0.
        offset = bufferStart_ >= BufferCapacity ? bufferStart_ - BufferCapacity : 0;
    }
    bufferStart_ = offset;
    bufferSize_ = 0;
    // Callers only pass an offset below length_, so this cannot wrap; the block is cut at the end
    // of the source.
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(BufferCapacity, length_ - offset));
    // What a failed or short read leaves out reads as absent.
    if (file_) {
        bufferSize_ = file_->ReadAt(offset, {buffer_.data(), wanted}, readCalls_);
    } else {
        bufferSize_ = reader_(offset, {buffer_.data(), wanted});
        // A reader call counts as one read; the file's ReadAt is handed the counter instead.
        ++readCalls_;
    }
    bytesFetched_ += bufferSize_;
    // False when nothing came back, which callers treat as the end of the readable bytes.
    return bufferSize_ > 0;
}

std::size_t ByteSource::ReadThroughBuffer(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= length_ || out.empty()) return 0;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
    if (!Buffered()) {
        std::memcpy(out.data(), memory_.data() + offset, count);
        return count;
    }
    // A read that starts before the previous one marks the caller as walking backwards, for Fill.
    bool backwards = offset < lastOffset_;
    lastOffset_ = offset;
    std::size_t done = 0;
    while (done < count) {
        std::uint64_t at = offset + done;
        if (at < bufferStart_ || at >= bufferStart_ + bufferSize_) {
            // Stops on a failed fill, or when a short read still leaves `at` outside the buffer;
            // done then counts only the bytes copied.
            if (!Fill(at, offset + count, backwards) || at >= bufferStart_ + bufferSize_) break;
        }
        std::size_t inBuffer = static_cast<std::size_t>(at - bufferStart_);
        std::size_t step = std::min(count - done, bufferSize_ - inBuffer);
        std::memcpy(out.data() + done, buffer_.data() + inBuffer, step);
        done += step;
    }
    return done;
}

std::vector<std::uint8_t> ByteSource::Bytes(std::uint64_t offset, std::size_t count) {
    // Sized to the clipped count first, then shrunk to what the read actually returned.
    std::vector<std::uint8_t> bytes(offset < length_ ? std::min<std::uint64_t>(count, length_ - offset) : 0);
    bytes.resize(ReadAt(offset, bytes));
    return bytes;
}

std::span<const std::uint8_t> ByteSource::View(std::uint64_t offset, std::size_t count,
                                               std::vector<std::uint8_t>& spill) {
    if (offset >= length_) return {};
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, length_ - offset));
    if (!Buffered()) return memory_.subspan(static_cast<std::size_t>(offset), count);
    bool backwards = offset < lastOffset_;
    lastOffset_ = offset;
    bool outside = offset < bufferStart_ || offset >= bufferStart_ + bufferSize_;
    // ReadAt would fill the buffer here too.
    if (outside && count <= BufferCapacity && !Fill(offset, offset + count, backwards)) return {};
    // A count larger than the buffer, or a fill that came back short, falls through to spill by
    // way of Bytes, which may refill the buffer again.
    bool inside = offset >= bufferStart_ && offset - bufferStart_ + count <= bufferSize_;
    if (!inside) {
        spill = Bytes(offset, count);
        return spill;
    }
    return {buffer_.data() + (offset - bufferStart_), count};
}

} // namespace marlith::structure

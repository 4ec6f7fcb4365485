/*
 * Reads a file, from disk or from memory, through one movable window. Fixed-size reads copy
 * straight from the window, and anything that crosses its edge goes through ReadAcrossWindows.
 * That method refills the window at the offset it needs and zero-fills whatever lies past the
 * length or could not be read. Open and OpenMemory both begin with Close, so no position or window
 * from an earlier open carries over; only opening clears the counters.
 */
#include "report/riff_file.h"

#include "core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace marlith {

// A capacity of 0 becomes 1, so a refill below the length always asks for at least one byte.
RiffFile::RiffFile(std::size_t windowCapacity) : windowCapacity_(std::max<std::size_t>(windowCapacity, 1)) {}

RiffFile::RiffFile(RiffFile&& other) noexcept : windowCapacity_(other.windowCapacity_) {
    *this = std::move(other);
}

RiffFile& RiffFile::operator=(RiffFile&& other) noexcept {
    if (this != &other) {
        Close();
        file_ = std::move(other.file_);
        other.file_.reset();
        windowCapacity_ = other.windowCapacity_;
        length_ = other.length_;
        position_ = other.position_;
        storage_ = std::move(other.storage_);
        // window_ can point into storage_. With the vector's buffer moved over, the span still
        // addresses the same bytes, and clearing the source's window stops it from reading them.
        window_ = other.window_;
        windowStart_ = other.windowStart_;
        counters_ = other.counters_;
        other.window_ = {};
    }
    return *this;
}

RiffFile::~RiffFile() { Close(); }

bool RiffFile::Open(const std::filesystem::path& path, OpenFailure& failure) {
    Close();
    counters_ = {};
    file_ = RegularFile::Open(path, failure);
    if (!file_) return false;
    length_ = static_cast<std::int64_t>(std::min<std::uint64_t>(file_->Size(), MaxFileLength));
    return true;
}

void RiffFile::OpenMemory(std::span<const std::uint8_t> bytes) {
    Close();
    counters_ = {};
    length_ = static_cast<std::int64_t>(std::min<std::size_t>(bytes.size(), MaxFileLength));
    // The whole span is the window from offset 0 and file_ stays empty. Refill therefore fails,
    // and reads past the span give zeros.
    window_ = bytes.first(static_cast<std::size_t>(length_));
}

void RiffFile::Close() {
    // Counters and storage_ are left as they are, so the cost of a finished walk can still be
    // read.
    file_.reset();
    length_ = 0;
    position_ = 0;
    window_ = {};
    windowStart_ = 0;
}

// Makes the window start at `at`. False when nothing could be read there.
bool RiffFile::Refill(std::int64_t at) {
    if (!file_) return false;
    // Callers refill only below length_. With a 65536-byte window, a 100000-byte file and at =
    // 90000, wanted is 10000.
    auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(windowCapacity_), length_ - at));
    storage_.resize(windowCapacity_);
    window_ = {};
    // Bytes a failed or short read leaves out read as zeros.
    std::size_t got = file_->ReadAt(static_cast<std::uint64_t>(at), {storage_.data(), wanted}, counters_.calls);
    counters_.bytes += got;
    window_ = {storage_.data(), got};
    windowStart_ = at;
    return got > 0;
}

// Reads N bytes, straight from the window when they are all in it.
template <std::size_t N>
void RiffFile::ReadFixed(std::uint8_t (&bytes)[N]) {
    std::int64_t offset = position_ - windowStart_;
    if (offset >= 0 && offset + static_cast<std::int64_t>(N) <= static_cast<std::int64_t>(window_.size())) {
        std::memcpy(bytes, window_.data() + offset, N);
        position_ += N;
    } else {
        ReadBytes(bytes);
    }
}

// Stops at the length or at the first refill that reads nothing. The rest of out is zeroed, and
// the position still moves by the full size: with length 10, position 8 and 4 bytes asked for, 2
// bytes are copied, 2 are zero and the position becomes 12.
void RiffFile::ReadAcrossWindows(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        std::int64_t at = position_ + static_cast<std::int64_t>(done);
        if (at >= length_) break;
        std::int64_t offset = at - windowStart_;
        if (offset < 0 || offset >= static_cast<std::int64_t>(window_.size())) {
            if (!Refill(at)) break;
            offset = 0;
        }
        std::size_t count = std::min(out.size() - done, window_.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data() + done, window_.data() + offset, count);
        done += count;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), std::uint8_t{0});
    position_ += static_cast<std::int64_t>(out.size());
}

std::uint8_t RiffFile::ReadByte() {
    std::uint8_t b[1];
    ReadFixed(b);
    return b[0];
}

std::int16_t RiffFile::ReadInt16() {
    std::uint8_t b[2];
    ReadFixed(b);
    return LittleI16(b);
}

std::uint32_t RiffFile::ReadUInt32() {
    std::uint8_t b[4];
    ReadFixed(b);
    return LittleU32(b);
}

std::int32_t RiffFile::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

float RiffFile::ReadFloat() {
    std::uint8_t b[4];
    ReadFixed(b);
    return LittleF32(b);
}

FourCC RiffFile::ReadId() {
    std::uint8_t b[4];
    ReadFixed(b);
    return IdAt(b);
}

ChunkHeader RiffFile::ReadChunkHeader() {
    std::uint8_t b[8];
    ReadFixed(b);
    // Eight bytes in one read: the ID, then the size as a signed little-endian 32-bit value.
    return {IdAt(b), LittleI32(b + 4)};
}

void RiffFile::MoveTo(std::int64_t target) {
    // Targets between the length and the limit are accepted; reads there give zeros.
    if (target < 0 || target >= MaxFileLength) throw WalkFault{};
    position_ = target;
}

} // namespace marlith

// The open file that the walk and every decoder read from: one read position over a
// buffered window of the file. Bytes at or beyond the end read as zero, so a damaged
// size can never make a read fail or return garbage.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/read_stream.h"
#include "core/files/regular_file.h"
#include "core/four_cc.h"

namespace marlith {

struct ChunkHeader {
    FourCC id;
    std::int32_t size;
};

// Thrown where the walk cannot go on; caught once, by ReadRiffFile.
struct WalkFault {};

// Files are measured as signed 32-bit; what lies beyond this reads as zero.
inline constexpr std::int64_t MaxFileLength = MaxSigned32Size;

// One read fills this much of the window; the walk steps over skipped bodies by
// moving the window, never by reading through them.
inline constexpr std::size_t DefaultWindowCapacity = 64 * 1024;

// How much the file cost to read, for tests and benchmarks.
struct ReadCounters {
    std::uint64_t calls = 0;
    std::uint64_t bytes = 0;
};

class RiffFile {
public:
    explicit RiffFile(std::size_t windowCapacity = DefaultWindowCapacity);
    RiffFile(RiffFile&& other) noexcept;
    RiffFile& operator=(RiffFile&& other) noexcept;
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;
    ~RiffFile();

    // Opens a regular file for reading. Anything else (a directory, FIFO, device, a
    // file that cannot be opened) leaves the file closed, with the reason in
    // `failure`; it never blocks.
    bool Open(const std::filesystem::path& path, OpenFailure& failure);

    // Reads from bytes the caller keeps alive until Close.
    void OpenMemory(std::span<const std::uint8_t> bytes);

    void Close();

    // Reads out.size() bytes at the read position and advances it; bytes past the
    // end are zero.
    void ReadBytes(std::span<std::uint8_t> out) {
        std::int64_t inWindow = position_ - windowStart_;
        if (!out.empty() && inWindow >= 0 &&
            inWindow + static_cast<std::int64_t>(out.size()) <= static_cast<std::int64_t>(window_.size())) {
            std::memcpy(out.data(), window_.data() + inWindow, out.size());
            position_ += static_cast<std::int64_t>(out.size());
        } else {
            ReadAcrossWindows(out);
        }
    }

    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    float ReadFloat();
    FourCC ReadId();
    ChunkHeader ReadChunkHeader();

    // Advances the read position without reading; never faults.
    void Skip(std::int64_t count) {
        if (count > 0) position_ += count;
    }

    // Moves the read position; a target below 0 or at 2147483647 or beyond is a fault.
    void MoveTo(std::int64_t target);

    std::int64_t Tell() const { return position_; }
    std::int64_t Length() const { return length_; }
    bool AtEnd() const { return position_ >= length_; }

    // The bytes left between the read position and the end, never negative.
    std::int64_t BytesLeft() const { return position_ < length_ ? length_ - position_ : 0; }

    const ReadCounters& Counters() const { return counters_; }

private:
    template <std::size_t N>
    void ReadFixed(std::uint8_t (&bytes)[N]);
    void ReadAcrossWindows(std::span<std::uint8_t> out);
    bool Refill(std::int64_t at);

    std::optional<RegularFile> file_; // none for a file held in memory
    std::size_t windowCapacity_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    std::vector<std::uint8_t> storage_;    // the window's bytes, for a file on disk
    std::span<const std::uint8_t> window_; // the file's bytes from windowStart_ on
    std::int64_t windowStart_ = 0;
    ReadCounters counters_;
};

} // namespace marlith

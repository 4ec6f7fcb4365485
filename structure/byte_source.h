// Random access to the bytes of a file of any size, or of bytes held in memory.
// Reads go through a small buffer, so reading fields one by one costs no system
// call each; skipping a body costs nothing at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/regular_file.h"

namespace marlith::structure {

class ByteSource {
public:
    // A regular file opened for reading without blocking; nullopt, with the reason
    // in `failure` (or its words in `whyNot`), for anything else.
    static std::optional<ByteSource> OpenFile(const std::filesystem::path& path, OpenFailure& failure);
    static std::optional<ByteSource> OpenFile(const std::filesystem::path& path, std::string& whyNot);

    // Bytes the caller keeps alive as long as the source.
    static ByteSource FromMemory(std::span<const std::uint8_t> bytes);

    // Bytes made on demand, such as a file as a plan would write it: `read` fills
    // [offset, offset + out.size()) and returns how many bytes it gave. Read through
    // the buffer, as a file is.
    using Reader = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;
    static ByteSource FromReader(std::uint64_t length, Reader read);

    std::uint64_t Length() const { return length_; }

    // The file read, for telling two names of one file apart; none for bytes in memory.
    std::optional<FileIdentity> Identity() const {
        return file_ ? std::optional<FileIdentity>(file_->Identity()) : std::nullopt;
    }

    // Copies the bytes at [offset, offset + out.size()) that the file holds into out
    // and returns their count; what lies past the end is left untouched.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
        // Headers and fields are read a few bytes at a time, mostly from the buffer.
        bool inBuffer = offset >= bufferStart_ && out.size() <= bufferSize_ &&
                        offset - bufferStart_ <= bufferSize_ - out.size();
        // Only a file's or a reader's bytes fill the buffer.
        if (inBuffer && !out.empty()) {
            std::memcpy(out.data(), buffer_.data() + (offset - bufferStart_), out.size());
            lastOffset_ = offset;
            return out.size();
        }
        return ReadThroughBuffer(offset, out);
    }

    // The bytes at [offset, offset + count), cut at the end of the file.
    std::vector<std::uint8_t> Bytes(std::uint64_t offset, std::size_t count);

    // The same bytes where they lie, in memory or in the read buffer, valid until the
    // next read; copied into `spill` only when the buffer cannot hold them. The reads
    // made are those of ReadAt.
    std::span<const std::uint8_t> View(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& spill);

    // System reads made and bytes fetched, for tests and benchmarks.
    std::uint64_t ReadCalls() const { return readCalls_; }
    std::uint64_t BytesFetched() const { return bytesFetched_; }

private:
    ByteSource() = default;
    // Fills the buffer for a read of [offset, end), made by a caller going backwards
    // or not.
    bool Fill(std::uint64_t offset, std::uint64_t end, bool backwards);
    std::size_t ReadThroughBuffer(std::uint64_t offset, std::span<std::uint8_t> out);
    // A file's bytes, or a reader's, rather than bytes in memory.
    bool Buffered() const { return file_.has_value() || static_cast<bool>(reader_); }

    std::optional<RegularFile> file_; // none for bytes in memory or made by a reader
    Reader reader_;
    std::span<const std::uint8_t> memory_;
    std::uint64_t length_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;
    std::size_t bufferSize_ = 0;
    std::uint64_t lastOffset_ = 0; // of the last read from the file
    std::uint64_t readCalls_ = 0;
    std::uint64_t bytesFetched_ = 0;
};

} // namespace marlith::structure

#include "report/riff_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace marlith {

namespace {

std::uint32_t Little32(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

RiffFile::RiffFile(std::size_t windowCapacity) : windowCapacity_(std::max<std::size_t>(windowCapacity, 1)) {}

RiffFile::RiffFile(RiffFile&& other) noexcept : windowCapacity_(other.windowCapacity_) {
    *this = std::move(other);
}

RiffFile& RiffFile::operator=(RiffFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        windowCapacity_ = other.windowCapacity_;
        length_ = other.length_;
        position_ = other.position_;
        storage_ = std::move(other.storage_);
        window_ = other.window_;
        windowStart_ = other.windowStart_;
        counters_ = other.counters_;
        other.window_ = {};
    }
    return *this;
}

RiffFile::~RiffFile() { Close(); }

bool RiffFile::Open(const std::filesystem::path& path, std::string& whyNot) {
    Close();
    counters_ = {};
    // O_NONBLOCK: a FIFO put in the file's place must not hang the open. The type is
    // then checked on the open descriptor, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        whyNot = ErrnoText(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        whyNot = ErrnoText(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        whyNot = S_ISDIR(status.st_mode) ? ErrnoText(EISDIR) : "Not a regular file";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    length_ = std::min<std::int64_t>(status.st_size, MaxFileLength);
    return true;
}

void RiffFile::OpenMemory(std::span<const std::uint8_t> bytes) {
    Close();
    counters_ = {};
    length_ = static_cast<std::int64_t>(std::min<std::size_t>(bytes.size(), MaxFileLength));
    window_ = bytes.first(static_cast<std::size_t>(length_));
}

void RiffFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    length_ = 0;
    position_ = 0;
    window_ = {};
    windowStart_ = 0;
}

// Makes the window start at `at`. False when nothing could be read there.
bool RiffFile::Refill(std::int64_t at) {
    if (fd_ < 0) return false;
    auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(windowCapacity_), length_ - at));
    storage_.resize(windowCapacity_);
    window_ = {};
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t n = ::pread(fd_, storage_.data() + got, wanted - got, static_cast<off_t>(at) + static_cast<off_t>(got));
        ++counters_.calls;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // an error, or the file shrank: the rest reads as zeros
        got += static_cast<std::size_t>(n);
    }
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
    return static_cast<std::int16_t>(b[0] | b[1] << 8);
}

std::uint32_t RiffFile::ReadUInt32() {
    std::uint8_t b[4];
    ReadFixed(b);
    return Little32(b);
}

std::int32_t RiffFile::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

float RiffFile::ReadFloat() {
    std::uint32_t bits = ReadUInt32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FourCC RiffFile::ReadId() {
    std::uint8_t b[4];
    ReadFixed(b);
    return FourCC::FromBytes(b[0], b[1], b[2], b[3]);
}

ChunkHeader RiffFile::ReadChunkHeader() {
    std::uint8_t b[8];
    ReadFixed(b);
    return {FourCC::FromBytes(b[0], b[1], b[2], b[3]), static_cast<std::int32_t>(Little32(b + 4))};
}

void RiffFile::MoveTo(std::int64_t target) {
    if (target < 0 || target >= MaxFileLength) throw WalkFault{};
    position_ = target;
}

} // namespace marlith

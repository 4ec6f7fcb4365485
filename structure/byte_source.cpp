#include "structure/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace marlith::structure {

namespace {

// Headers and decoded bodies are small; a larger buffer would only fetch bytes
// nobody looks at.
constexpr std::size_t BufferCapacity = 16 * 1024;

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

std::optional<ByteSource> ByteSource::OpenFile(const std::filesystem::path& path, std::string& whyNot) {
    // O_NONBLOCK: a FIFO swapped in for the file must not hang the open; the type is
    // then checked on the descriptor itself, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        whyNot = ErrnoText(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        whyNot = ErrnoText(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        whyNot = S_ISDIR(status.st_mode) ? ErrnoText(EISDIR) : "Not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    ByteSource source;
    source.fd_ = fd;
    source.length_ = static_cast<std::uint64_t>(status.st_size);
    return source;
}

ByteSource ByteSource::FromMemory(std::span<const std::uint8_t> bytes) {
    ByteSource source;
    source.memory_ = bytes;
    source.length_ = bytes.size();
    return source;
}

ByteSource::ByteSource(ByteSource&& other) noexcept { *this = std::move(other); }

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        memory_ = other.memory_;
        length_ = other.length_;
        buffer_ = std::move(other.buffer_);
        bufferStart_ = other.bufferStart_;
        bufferSize_ = std::exchange(other.bufferSize_, 0);
        readCalls_ = other.readCalls_;
        bytesFetched_ = other.bytesFetched_;
    }
    return *this;
}

ByteSource::~ByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool ByteSource::Fill(std::uint64_t offset) {
    buffer_.resize(BufferCapacity);
    bufferStart_ = offset;
    bufferSize_ = 0;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(BufferCapacity, length_ - offset));
    while (bufferSize_ < wanted) {
        ssize_t got = ::pread(fd_, buffer_.data() + bufferSize_, wanted - bufferSize_,
                              static_cast<off_t>(offset + bufferSize_));
        ++readCalls_;
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // an error, or the file shrank: what is missing reads as absent
        bufferSize_ += static_cast<std::size_t>(got);
        bytesFetched_ += static_cast<std::uint64_t>(got);
    }
    return bufferSize_ > 0;
}

std::size_t ByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= length_ || out.empty()) return 0;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - offset));
    if (fd_ < 0) {
        std::memcpy(out.data(), memory_.data() + offset, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        std::uint64_t at = offset + done;
        if (at < bufferStart_ || at >= bufferStart_ + bufferSize_) {
            if (!Fill(at)) break;
        }
        std::size_t inBuffer = static_cast<std::size_t>(at - bufferStart_);
        std::size_t step = std::min(count - done, bufferSize_ - inBuffer);
        std::memcpy(out.data() + done, buffer_.data() + inBuffer, step);
        done += step;
    }
    return done;
}

std::vector<std::uint8_t> ByteSource::Bytes(std::uint64_t offset, std::size_t count) {
    std::vector<std::uint8_t> bytes(offset < length_ ? std::min<std::uint64_t>(count, length_ - offset) : 0);
    bytes.resize(ReadAt(offset, bytes));
    return bytes;
}

} // namespace marlith::structure

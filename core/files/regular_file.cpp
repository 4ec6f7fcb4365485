/*
 * RegularFile owns one read-only descriptor. Open returns one only for a regular file, checked
 * with fstat on the open descriptor, and keeps the size and the device and inode as they were when
 * it was opened. Moves hand over the descriptor and leave -1 behind, so exactly one object closes
 * it. ReadAt uses pread at absolute offsets, so no file position is shared between reads.
 */
#include "core/files/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/files/errno_text.h"

namespace marlith {

namespace {

OpenFailure FailureOf(int errorNumber) { return {ErrnoText(errorNumber), errorNumber}; }

} // namespace

std::optional<RegularFile> RegularFile::Open(const std::filesystem::path& path, OpenFailure& failure) {
    // O_NONBLOCK: a FIFO put in the file's place must not hang the open. The type is
    // then checked on the open descriptor, so nothing can be swapped in between.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        failure = FailureOf(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        failure = FailureOf(errno);
        ::close(descriptor);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        // A directory reports EISDIR; any other kind of file that is not regular gets errorNumber
        // 0.
        failure = S_ISDIR(status.st_mode) ? FailureOf(EISDIR) : OpenFailure{"Not a regular file"};
        ::close(descriptor);
        return std::nullopt;
    }
    // The size is st_size at opening, so later growth or shrinking of the file does not change
    // Size.
    return RegularFile(descriptor, static_cast<std::uint64_t>(status.st_size),
                       {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)});
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_), identity_(other.identity_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The self-move check above keeps an object from closing the descriptor it is about to
        // keep.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
        identity_ = other.identity_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::uint64_t& calls) const {
    std::size_t got = 0;
    while (got < out.size()) {
        // Each call is counted, retries included. For example, 100 bytes at offset 0 of a 60-byte
        // file: the first pread gets 60 and the second gets 0, so the result is 60 and `calls`
        // grows by 2.
        ssize_t n = ::pread(descriptor_, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        ++calls;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // an error, or the file shrank
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace marlith

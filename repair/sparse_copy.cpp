/*
 * Copies a byte range from one descriptor to another at a possibly different offset, without
 * reading the holes in a sparse source. CopyRange uses SEEK_DATA and SEEK_HOLE to find each data
 * extent and hands it to a Copier. The Copier tries copy_file_range and falls back to pread and
 * pwrite. Its kernel flag and its running byte count last across extents. Progress is the
 * cumulative byte count, and skipped holes count too.
 */
#include "repair/sparse_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace marlith::repair {

namespace {

// Each call copies at most this much, so that progress is told often enough.
constexpr std::uint64_t CallSize = 64 << 20;
constexpr std::size_t BufferSize = 1 << 20;

// copy_file_range's errors that mean "not between these two files", not a failure.
bool KernelCannotCopy(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF;
}

// Holds what later extents share: once the kernel path is refused, it stays off.
struct Copier {
    int in;
    int out;
    const CopyProgress& progress;
    std::uint64_t done = 0;
    bool kernel = true;
    std::vector<std::uint8_t> buffer{};

    bool ByBuffer(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
        if (buffer.empty()) buffer.resize(BufferSize);
        while (length > 0) {
            std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
            ssize_t got = pread(in, buffer.data(), want, static_cast<off_t>(from));
            // An interrupted read is retried at the same offsets.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got == 0) errno = EIO; // IN is shorter than when it was planned
                return false;
            }
            std::size_t count = static_cast<std::size_t>(got);
            // pwrite may write less than asked, so the loop continues from the written count until
            // the whole chunk is written.
            for (std::size_t written = 0; written < count;) {
                ssize_t put = pwrite(out, buffer.data() + written, count - written, static_cast<off_t>(to + written));
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) return false;
                written += static_cast<std::size_t>(put);
            }
            Advance(count);
            from += count;
            to += count;
            length -= count;
        }
        return true;
    }

    bool ByKernel(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
        // When kernel is false, the loop is skipped and the whole length goes to ByBuffer.
        while (length > 0 && kernel) {
            off_t inAt = static_cast<off_t>(from);
            off_t outAt = static_cast<off_t>(to);
            // Local offset copies are passed, so the descriptors' own file positions are left
            // alone.
            ssize_t copied = copy_file_range(in, &inAt, out, &outAt, std::min(length, CallSize), 0);
            if (copied < 0 && errno == EINTR) continue;
            if (copied < 0 && KernelCannotCopy(errno)) {
                kernel = false;
                break;
            }
            if (copied <= 0) {
                if (copied == 0) errno = EIO;
                return false;
            }
            std::uint64_t count = static_cast<std::uint64_t>(copied);
            Advance(count);
            from += count;
            to += count;
            length -= count;
        }
        // After a fallback, only the part still uncopied goes through the buffer.
        return length == 0 || ByBuffer(from, to, length);
    }

    void Advance(std::uint64_t count) {
        done += count;
        if (progress) progress(done);
    }
};

} // namespace

bool CopyRange(int in, int out, std::uint64_t from, std::uint64_t to, std::uint64_t length,
               const CopyProgress& progress) {
    Copier copier{in, out, progress};
    std::uint64_t end = from + length;
    std::uint64_t at = from;
    while (at < end) {
        off_t data = lseek(in, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break; // nothing but a hole to the end of the file
            // If SEEK_DATA fails any other way, the rest of the range is treated as data.
            data = static_cast<off_t>(at); // no hole support: copy it all
        }
        std::uint64_t dataStart = static_cast<std::uint64_t>(data);
        if (dataStart >= end) break;
        off_t hole = lseek(in, data, SEEK_HOLE);
        std::uint64_t dataEnd = hole < 0 ? end : std::min(end, static_cast<std::uint64_t>(hole));
        if (dataStart > at) copier.Advance(dataStart - at); // a hole counts as copied
        // The destination keeps the source's relative offset: from=1000, to=5000, dataStart=1200
        // writes at 5200.
        if (!copier.ByKernel(dataStart, to + (dataStart - from), dataEnd - dataStart)) return false;
        at = dataEnd;
    }
    // If a trailing hole stops the loop, the destination there is not written, but progress still
    // reports the full length.
    if (at < end && progress) progress(length);
    return true;
}

} // namespace marlith::repair

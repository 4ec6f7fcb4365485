// Feeds arbitrary bytes through the engine as a file on disk, read through a window of
// a few bytes, so that every refill and seek of the reader is reached at every
// boundary. The report must be the one the same bytes give from memory.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/report_promises.h"
#include "report/walk.h"

namespace {

// The file in memory, under a path of its own, so nothing touches the disk.
class MemoryFile {
public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes) : fd_(memfd_create("fuzz.riff", MFD_CLOEXEC)) {
        if (fd_ < 0) std::abort();
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { close(fd_); }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the window: 1 to 64 bytes.
    std::size_t windowCapacity = 1 + data[0] % 64;
    std::span<const std::uint8_t> file(data + 1, size - 1);
    MemoryFile onDisk(file);

    marlith::fuzz::WatchedWalk walk;
    walk.ctx.file = marlith::RiffFile(windowCapacity);
    marlith::ReadRiffFile(walk.ctx, onDisk.Path());
    walk.CheckPromises(file.size());

    marlith::WalkContext fromMemory;
    marlith::ReadRiffBytes(fromMemory, file);
    if (fromMemory.report.ReportText != walk.ctx.report.ReportText) std::abort();
    return 0;
}

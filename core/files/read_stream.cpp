/*
 * Reads a descriptor in steps of at most 64 KiB until it reaches the end, an error or the limit.
 * Capacity doubles as the data grows, capped at the limit.
 */
#include "core/files/read_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/files/errno_text.h"

namespace marlith {

StreamBytes ReadStream(int descriptor, std::size_t limit) {
    constexpr std::size_t Step = 64 * 1024;
    StreamBytes stream;
    std::vector<std::uint8_t>& bytes = stream.bytes;
    while (bytes.size() < limit) {
        std::size_t wanted = std::min(Step, limit - bytes.size());
        if (bytes.capacity() - bytes.size() < wanted) {
            // Doubling starts at one step and never reserves past the limit.
            bytes.reserve(std::min(std::max(2 * bytes.capacity(), Step), limit));
        }
        std::size_t had = bytes.size();
        bytes.resize(had + wanted);
        ssize_t got = ::read(descriptor, bytes.data() + had, wanted);
        // errno is saved at once, before the resize below.
        int why = errno;
        // A failed read trims the vector back to what it held before the call; on EINTR the loop
        // reads again.
        bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0) break;
        if (got < 0 && why != EINTR) {
            stream.error = ErrnoText(why);
            break;
        }
    }
    return stream;
}

} // namespace marlith

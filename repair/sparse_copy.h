// Copies a range of one file into another by the kernel (copy_file_range, which
// shares extents where the file system can), skipping the holes of a sparse source
// (SEEK_DATA, SEEK_HOLE) so that they stay holes. Memory stays the same whatever
// the length; where the kernel cannot copy between the two, a 1 MiB buffer does.
#pragma once

#include <cstdint>
#include <functional>

namespace marlith::repair {

// Told the bytes of a copy done so far, now and then.
using CopyProgress = std::function<void(std::uint64_t done)>;

// Copies [from, from + length) of `in` to `to` in `out`; false, with errno set, on
// a read or write error or when `in` ends early.
bool CopyRange(int in, int out, std::uint64_t from, std::uint64_t to, std::uint64_t length,
               const CopyProgress& progress);

} // namespace marlith::repair

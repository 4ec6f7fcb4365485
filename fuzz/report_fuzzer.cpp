// Feeds arbitrary bytes through the whole engine: the walk and every decoder of its
// dispatch table. A crash, hang, leak or sanitizer report is a finding, and so is a
// broken promise of the walk to whoever shows the report.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/report_promises.h"
#include "report/walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    marlith::fuzz::WatchedWalk walk;
    marlith::ReadRiffBytes(walk.ctx, file);
    walk.CheckPromises(file.size());
    return 0;
}

// Repairs arbitrary bytes in memory and checks the repair's promises: every input
// byte in OUT or OUT.rest, none of the findings repair exists to remove left in OUT,
// and nothing more to repair in OUT. A broken promise aborts, so the fuzzer keeps
// the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "fuzz/repair_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<std::string> broken = marlith::fuzz::BrokenRepairPromise(std::span(data, size));
    if (broken) {
        std::fprintf(stderr, "broken repair promise: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}

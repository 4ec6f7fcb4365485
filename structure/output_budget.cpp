/*
 * Computes the output limit for an input size and builds the finding that ends output cut at that
 * limit.
 */
#include "structure/output_budget.h"

#include <limits>

#include "structure/text.h"

namespace marlith::structure {

std::uint64_t OutputLimit(std::uint64_t inputBytes) {
    constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();
    // Saturates at the largest 64-bit value instead of overflowing when input*64 plus the
    // allowance would not fit.
    if (inputBytes > (Most - OutputAllowance) / OutputBytesPerInputByte) return Most;
    return inputBytes * OutputBytesPerInputByte + OutputAllowance;
}

Finding OutputBudget::TooLarge() const {
    return Finding{0, Severity::Error, "output-too-large",
                   "the output stops here, at its limit of " + ByteCount(limit_) +
                       " (64 bytes for each byte read, plus 1 MiB)"};
}

} // namespace marlith::structure

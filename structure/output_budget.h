// The most output the structure view writes for one file: 64 bytes per byte of the file
// plus 1 MiB (for --diff, per byte of the two files together), so that no file, however
// it is built, gets output out of proportion to its size. Every writer takes its output
// from the budget a whole unit at a time (a line; in JSON a chunk or finding object)
// and keeps room for what must still close it; the first unit that does not fit ends
// the output, with an "output-too-large" finding.
#pragma once

#include <cstdint>

#include "structure/model.h"

namespace marlith::structure {

constexpr std::uint64_t OutputBytesPerInputByte = 64;
constexpr std::uint64_t OutputAllowance = 1 << 20;

// The limit for output about `inputBytes` bytes of files.
std::uint64_t OutputLimit(std::uint64_t inputBytes);

class OutputBudget {
public:
    explicit OutputBudget(std::uint64_t limit) : limit_(limit) {}

    // Takes `bytes` when they fit with `kept` bytes left over after them; once a unit
    // did not fit, none is taken again.
    bool Take(std::uint64_t bytes, std::uint64_t kept) {
        if (Fits(bytes, kept)) {
            used_ += bytes;
            return true;
        }
        exhausted_ = true;
        return false;
    }
    // Whether Take would take them, without taking them.
    bool Fits(std::uint64_t bytes, std::uint64_t kept) const {
        return !exhausted_ && used_ <= limit_ && bytes <= limit_ - used_ && kept <= limit_ - used_ - bytes;
    }
    bool Exhausted() const { return exhausted_; }
    std::uint64_t Limit() const { return limit_; }
    // The finding that ends output cut at the limit.
    Finding TooLarge() const;

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
    bool exhausted_ = false;
};

} // namespace marlith::structure

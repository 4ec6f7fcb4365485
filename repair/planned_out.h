// OUT's bytes as a plan makes them, read without writing OUT.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "repair/plan.h"
#include "structure/byte_source.h"

namespace marlith::repair {

class PlannedOut {
public:
    PlannedOut(const Plan& plan, structure::ByteSource& in);

    std::uint64_t Length() const { return plan_.outLength; }

    // The bytes at [at, at + out.size()), zeros past OUT's end; returns how many are
    // OUT's.
    std::size_t Read(std::uint64_t at, std::span<std::uint8_t> out);

    // OUT to walk, read through this object, which must outlive it.
    structure::ByteSource Source();

private:
    const Plan& plan_;
    structure::ByteSource& in_;
    std::vector<std::uint64_t> starts_; // of each piece in OUT
};

} // namespace marlith::repair

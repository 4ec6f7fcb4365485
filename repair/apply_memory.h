// A plan applied in memory: for tests and the fuzz target, which need no files.
#pragma once

#include <cstdint>
#include <vector>

#include "repair/plan.h"

namespace marlith::repair {

struct RepairedBytes {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rest; // OUT.rest: the ranges of plan.rest, one after another
};

RepairedBytes ApplyInMemory(const Plan& plan, structure::ByteSource& source);

} // namespace marlith::repair

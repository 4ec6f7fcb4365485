// The sampler chunk "smpl" of a wave file: maker, sample period, root pitch, SMPTE
// time, loops and the maker's own data.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"

namespace marlith {

// Reads the sampler header, its loops and previews the manufacturer data. A sample
// period of 0, or a root note that the fine tuning raises past 2147483647, is a fault.
void ShowSampler(WalkContext& ctx);

// The code bytes of an MMA manufacturer or product number, lowest first, as many as
// its highest byte counts: "65" or "65, 0, 0".
std::string MmaIdText(std::int32_t value);

// The SMPTE offset as hours:minutes:seconds:frames.
std::string SmpteText(std::uint32_t offset);

// The loop type in decimal followed by its name, if it has one.
std::string LoopTypeText(std::int32_t type);

} // namespace marlith

// The "PEAK" chunk: the loudest sample value of each channel and where it occurs.
#pragma once

#include <cstdint>

#include "report/walk_context.h"

namespace marlith {

// The version line, then one line per whole 8-byte entry after the header, up to the
// end of the file. A peak value with no logarithm (zero, negative, NaN) faults.
void ShowPeak(WalkContext& ctx, std::int32_t size);

} // namespace marlith

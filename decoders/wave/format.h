// The "fmt " chunk: how the sound data of a file is coded.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"

namespace marlith {

// The name of a format tag, or "Proprietory format " + hexadecimal + "h".
std::string FormatTagName(std::int16_t tag);

// Appends the heading and one line per named speaker bit of an extensible format's
// channel mask, the channels numbered in bit order.
void ChannelMaskLines(Report& report, std::int32_t mask);

// Decodes the body; the parameter list faults on a count that leaves it empty or
// that cannot be held in 16 bits.
void ShowFormat(WalkContext& ctx, std::int32_t size);

} // namespace marlith

// A 16-byte GUID as one report line, named when it is a known wave sub-format.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"

namespace marlith {

// Two upper-case hexadecimal digits.
std::string Hex2(std::uint8_t byte);

// Reads 16 bytes and appends Indent + "{...}" [+ name] + NewLine.
void GuidLine(WalkContext& ctx);

} // namespace marlith

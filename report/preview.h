// The first bytes of a chunk or field as quoted text, and as numbers when binary.
#pragma once

#include <cstdint>

#include "report/walk_context.h"

namespace marlith {

// Reads up to 101 of `count` bytes at the read position and appends the quoted
// text, continuing the current line if the caller has begun one, plus a line of
// byte values when the bytes look binary.
void PreviewBytes(WalkContext& ctx, std::int32_t count);

} // namespace marlith

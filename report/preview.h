// The first bytes of a chunk or field as quoted text, and as numbers when binary.
#pragma once

#include <cstdint>

#include "report/walk_context.h"

namespace marlith {

// Reads up to 101 of `count` bytes at the read position and appends the quoted
// text, continuing the current line if the caller has begun one, plus a line of
// byte values when the bytes look binary.
void PreviewBytes(WalkContext& ctx, std::int32_t count);

// The bytes a declared size leaves after a header, for a preview of the rest. Worked
// out in 64 bits, since a size near -2^31 would wrap in 32; a negative result
// previews nothing, just as 0 does, so it is held at 0.
std::int32_t BytesAfterHeader(std::int32_t size, std::int64_t headerSize);

} // namespace marlith

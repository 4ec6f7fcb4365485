// Text attached to cue points: "labl" and "note" (a label or comment for one cue
// point) and "ltxt" (text for a stretch of samples that starts at a cue point).
#pragma once

#include <cstdint>

#include "report/walk_context.h"

namespace marlith {

// The cue point and a preview of the size - 4 bytes of text that follow it.
void ShowLabel(WalkContext& ctx, std::int32_t size);

// The cue point, sample length and purpose, then a preview of the size - 20 bytes
// of text after the 20-byte header.
void ShowLabeledText(WalkContext& ctx, std::int32_t size);

} // namespace marlith

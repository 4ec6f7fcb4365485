// The "fact" chunk: the length of the sound in samples.
#pragma once

#include "report/walk_context.h"

namespace marlith {

// Shows the first field only; the rest of the chunk is not read.
void ShowSampleCount(WalkContext& ctx);

} // namespace marlith

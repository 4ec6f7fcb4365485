// The cue point table "cue ": the places in the wave data that labels, notes and
// playlist segments refer to.
#pragma once

#include "report/walk_context.h"

namespace marlith {

// One line per cue point; a count of 32 or more lists nothing.
void ShowCuePoints(WalkContext& ctx);

} // namespace marlith

// The playlist "plst": stretches of samples, each starting at a cue point, played
// in order.
#pragma once

#include "report/walk_context.h"

namespace marlith {

// One line per segment; a count of 32 or more lists nothing.
void ShowPlaylist(WalkContext& ctx);

} // namespace marlith

// The instrument chunk "inst" of a wave file: root note, tuning, gain and the key
// and velocity ranges it plays over.
#pragma once

#include "report/walk_context.h"

namespace marlith {

// Reads the 7 one-byte fields and appends five lines.
void ShowWaveInstrument(WalkContext& ctx);

} // namespace marlith

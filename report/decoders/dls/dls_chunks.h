// Decoders of the structure chunks of DLS collections. Each reads its fixed record
// from the read position (the first byte of the chunk body) and appends its lines.
#pragma once

#include "report/walk_context.h"

namespace marlith {

void ShowCollectionHeader(WalkContext& ctx); // "colh"
void ShowDlsVersion(WalkContext& ctx);       // "vers"
void ShowInstrumentHeader(WalkContext& ctx); // "insh"
void ShowRegionHeader(WalkContext& ctx);     // "rgnh"
void ShowWaveLink(WalkContext& ctx);         // "wlnk"
void ShowPoolTable(WalkContext& ctx);        // "ptbl"
void ShowWaveSample(WalkContext& ctx);       // "wsmp"

} // namespace marlith

// Decoders of the SoundFont 2 chunks: the version chunks and the preset and sample
// header tables. Each reads from the read position, the first byte of the body.
#pragma once

#include <cstdint>

#include "report/walk_context.h"

namespace marlith {

void ShowSoundFontVersion(WalkContext& ctx);                   // "ifil", "iver"
void ShowPresetHeaders(WalkContext& ctx, std::int32_t size);   // "phdr"
void ShowSampleHeaders(WalkContext& ctx, std::int32_t size);   // "shdr"

} // namespace marlith

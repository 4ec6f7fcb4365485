// Every chunk decoder of the structure view, one family per file. Each reads its
// chunk's body through ctx.source, fills chunk.fields, records in ctx.form what later
// chunks and checks need, and reports what is wrong inside the chunk itself.
#pragma once

#include "structure/fields/form_state.h"

namespace marlith::structure {

// wave_format.cpp
void DecodeWaveFormat(DecodeContext& ctx, Chunk& chunk); // "fmt "
void DecodeFact(DecodeContext& ctx, Chunk& chunk);       // "fact"
void DecodeData(DecodeContext& ctx, Chunk& chunk);       // "data"

} // namespace marlith::structure

// The checks and summaries that follow the walk's containers rather than one chunk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "structure/fields/form_state.h"

namespace marlith::structure {

// A list opens inside the form / closes (its summary fields go into it).
void EnterContainer(DecodeContext& ctx, const Chunk& container);
void LeaveContainer(DecodeContext& ctx, Chunk& container);

// Each leaf of the form, before its decoder: a repeat of a chunk the form allows once,
// the chunks of a SoundFont or DLS form and of a SoundFont's pdta list.
void NoteLeaf(DecodeContext& ctx, const Chunk& chunk);

// The form's last chunk was walked: whole-form checks and the form's summary fields.
void FinishForm(DecodeContext& ctx, Chunk& form);

// `what` lists what a container lacks ("LIST 'pdta'", "phdr"), after `lacks` ("the
// SoundFont has no "): reported at `offset`, or, where it lacks one thing, of ID `alone`,
// and its first chunk of an unknown ID is one byte off that, at that chunk, as damage.
// `refused` says what readers do without it.
void ReportMissing(DecodeContext& ctx, std::uint64_t offset, Severity severity, const char* code,
                   const std::string& lacks, const std::vector<std::string>& what, FourCC alone,
                   const ChunksFilling& chunks, std::string_view refused);

// The same hooks for each form type (wave_checks.cpp, soundfont_checks.cpp, dls_checks.cpp).
void NoteWaveOnceOnly(DecodeContext& ctx, const Chunk& chunk);
void FinishWave(DecodeContext& ctx, Chunk& form);
void EnterSoundFont(DecodeContext& ctx, const Chunk& container);
void NoteSoundFontLeaf(DecodeContext& ctx, const Chunk& chunk);
void FinishSoundFont(DecodeContext& ctx, Chunk& form);
void EnterDls(DecodeContext& ctx, const Chunk& container);
void NoteDlsLeaf(DecodeContext& ctx, const Chunk& chunk);
// A chunk of a list of the collection: an instrument, a region, a wave of the pool.
void NoteDlsListLeaf(DecodeContext& ctx, const Chunk& chunk);
void LeaveDls(DecodeContext& ctx, Chunk& container);
void FinishDls(DecodeContext& ctx, Chunk& form);

} // namespace marlith::structure

// Every chunk decoder of the structure view, one family per file. Each reads its
// chunk's body through ctx.source, fills chunk.fields, records in ctx.form what later
// chunks and checks need, and reports what is wrong inside the chunk itself.
#pragma once

#include "structure/fields/form_state.h"

namespace marlith::structure {

// Texts longer than this (a damaged size, a huge coding history) are cut here.
constexpr std::uint64_t MaxTextBytes = 1024 * 1024;

// Records shown in one list field: a file of millions of cue points would otherwise
// cost many times its size in memory. The rest are still checked, and counted in a note.
constexpr std::uint64_t MaxListedRecords = 100'000;
void ReportUnlisted(DecodeContext& ctx, const Chunk& chunk, std::string_view what, std::uint64_t total);

// True, with the error `code`, when the chunk holds fewer than the `needed` bytes of
// `what` ("its fixed fields"): a reader would take the next chunk's bytes for them. The
// caller then decodes nothing, so that no field shows a value the file does not hold.
[[nodiscard]] bool ReportTooShort(DecodeContext& ctx, const Chunk& chunk, std::uint64_t needed, const char* code,
                                  const char* what);

// wave_format.cpp
void DecodeWaveFormat(DecodeContext& ctx, Chunk& chunk); // "fmt "
void DecodeFact(DecodeContext& ctx, Chunk& chunk);       // "fact"
void DecodeData(DecodeContext& ctx, Chunk& chunk);       // "data"
// "ds64": its fields come from the walk; the sample count is kept for fact.
void DecodeDs64Counts(DecodeContext& ctx, Chunk& chunk);
// The form's sample rate: from fmt when it came, else from the fmt the walk finds
// among the next few chunks after `chunk` (bext often precedes fmt).
std::optional<std::uint32_t> SampleRateOfForm(DecodeContext& ctx, const Chunk& chunk);
// nSamplesPerSec of a fmt chunk, when its size holds it: what the walk reads of a fmt
// it finds ahead.
std::optional<std::uint32_t> SampleRateOfFormat(ByteSource& source, const Chunk& format);

// broadcast.cpp
void DecodeBroadcast(DecodeContext& ctx, Chunk& chunk); // "bext"

// ixml.cpp
void DecodeIxml(DecodeContext& ctx, Chunk& chunk); // "iXML"
void DecodeAxml(DecodeContext& ctx, Chunk& chunk); // "axml"

// info_text.cpp
void DecodeInfoText(DecodeContext& ctx, Chunk& chunk);   // any child of LIST 'INFO'
void DecodeCharacterSet(DecodeContext& ctx, Chunk& chunk); // "CSET"

// cue.cpp
void DecodeCue(DecodeContext& ctx, Chunk& chunk);       // "cue "
void DecodeLabel(DecodeContext& ctx, Chunk& chunk);     // "labl" and "note" in LIST 'adtl'
void DecodeLabelText(DecodeContext& ctx, Chunk& chunk); // "ltxt" in LIST 'adtl'

// sampler.cpp
void DecodeSampler(DecodeContext& ctx, Chunk& chunk);    // "smpl"
void DecodeInstrument(DecodeContext& ctx, Chunk& chunk); // "inst"

void DecodeAcid(DecodeContext& ctx, Chunk& chunk); // "acid" (acid.cpp)
void DecodeCart(DecodeContext& ctx, Chunk& chunk); // "cart" (cart.cpp)
void DecodePeak(DecodeContext& ctx, Chunk& chunk); // "PEAK" (peak.cpp)

// soundfont.cpp
void DecodeSoundFontVersion(DecodeContext& ctx, Chunk& chunk);       // "ifil" and "iver" in INFO
void DecodeSoundFontSamples(DecodeContext& ctx, Chunk& chunk);       // "smpl" and "sm24" in sdta
void DecodePresetHeaders(DecodeContext& ctx, Chunk& chunk);          // "phdr"
void DecodeInstrumentHeaders(DecodeContext& ctx, Chunk& chunk);      // "inst" in pdta
void DecodeSampleHeaders(DecodeContext& ctx, Chunk& chunk);          // "shdr"
void DecodeBags(DecodeContext& ctx, Chunk& chunk);                   // "pbag", "ibag"
void DecodeGeneratorsOrModulators(DecodeContext& ctx, Chunk& chunk); // "pmod", "pgen", "imod", "igen"

// dls.cpp
void DecodeCollectionHeader(DecodeContext& ctx, Chunk& chunk); // "colh"
void DecodeDlsVersion(DecodeContext& ctx, Chunk& chunk);       // "vers"
void DecodeInstrumentHeader(DecodeContext& ctx, Chunk& chunk); // "insh"
void DecodePoolTable(DecodeContext& ctx, Chunk& chunk);        // "ptbl"
void DecodeWaveLink(DecodeContext& ctx, Chunk& chunk);         // "wlnk"

} // namespace marlith::structure

// Every chunk decoder of the structure view, one family per file. Each reads its
// chunk's body through ctx.source, puts its fields in order into the sink it is given,
// records in ctx.form what later chunks and checks need, and reports what is wrong
// inside the chunk itself.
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
void DecodeWaveFormat(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "fmt "
void DecodeFact(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);       // "fact"
void DecodeData(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);       // "data"
// The form's sample rate: from fmt when it came, else from the fmt the walk finds
// among the next few chunks after `chunk` (bext often precedes fmt).
std::optional<std::uint32_t> SampleRateOfForm(DecodeContext& ctx, const Chunk& chunk);
// nSamplesPerSec of a fmt chunk, when its size holds it: what the walk reads of a fmt
// it finds ahead.
std::optional<std::uint32_t> SampleRateOfFormat(ByteSource& source, const Chunk& format);

// "ds64" of RF64 and BW64 (ds64.cpp): the fields of the form's, which the walk parsed
// before its chunks; the sample count is kept for fact.
void DecodeDs64(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);

// broadcast.cpp
void DecodeBroadcast(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "bext"

// ixml.cpp
void DecodeIxml(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "iXML"
void DecodeAxml(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "axml"

// info_text.cpp
void DecodeInfoText(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);     // any child of LIST 'INFO'
void DecodeCharacterSet(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "CSET"

// cue.cpp
void DecodeCue(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);       // "cue "
void DecodeLabel(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);     // "labl" and "note" in LIST 'adtl'
void DecodeLabelText(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "ltxt" in LIST 'adtl'

// sampler.cpp
void DecodeSampler(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);    // "smpl"
void DecodeInstrument(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "inst"

void DecodeAcid(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "acid" (acid.cpp)
void DecodeCart(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "cart" (cart.cpp)
void DecodePeak(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "PEAK" (peak.cpp)

// soundfont.cpp
// "ifil" and "iver" in INFO
void DecodeSoundFontVersion(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);
// "smpl" and "sm24" in sdta
void DecodeSoundFontSamples(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);
void DecodePresetHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);     // "phdr"
void DecodeInstrumentHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "inst" in pdta
void DecodeSampleHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);     // "shdr"
void DecodeBags(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);              // "pbag", "ibag"
// "pmod", "pgen", "imod", "igen"
void DecodeGeneratorsOrModulators(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);

// dls.cpp
void DecodeCollectionHeader(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "colh"
void DecodeDlsVersion(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);       // "vers"
void DecodeInstrumentHeader(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields); // "insh"
void DecodePoolTable(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);        // "ptbl"
void DecodeWaveLink(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields);         // "wlnk"

} // namespace marlith::structure

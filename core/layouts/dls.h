// Record sizes of DLS collections ("DLS "), written once for both views. Sizes are in
// bytes; a record's fields are listed in file order. A header that starts with cbSize
// may declare more than its size here: newer fields follow, to be skipped.
#pragma once

#include <cstddef>

namespace marlith::layouts::dls {

// Collection header (colh): cInstruments.
inline constexpr std::size_t CollectionHeaderSize = 4;

// Version (vers): dwVersionMS, dwVersionLS.
inline constexpr std::size_t VersionSize = 8;

// Instrument header (insh): cRegions, ulBank, ulInstrument.
inline constexpr std::size_t InstrumentHeaderSize = 12;

// Wave link (wlnk): fusOptions, usPhaseGroup, ulChannel, ulTableIndex.
inline constexpr std::size_t WaveLinkSize = 12;

// Pool table (ptbl): cbSize, cCues, then one pool cue per wave: ulOffset.
inline constexpr std::size_t PoolTableHeaderSize = 8;
inline constexpr std::size_t PoolCueSize = 4;

// Wave sample (wsmp): cbSize, usUnityNote, sFineTune, lAttenuation, fulOptions,
// cSampleLoops, then the loops.
inline constexpr std::size_t WaveSampleHeaderSize = 20;

} // namespace marlith::layouts::dls

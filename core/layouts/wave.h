// Record sizes and field offsets of the chunks of WAVE forms, written once for both
// views. Sizes are in bytes; a record's fields are listed in file order. A "fixed
// size" is that of the fields in front of a chunk's text or list of records.
#pragma once

#include <cstddef>

namespace marlith::layouts::wave {

// WAVEFORMAT, the fields every "fmt " starts with: wFormatTag, nChannels,
// nSamplesPerSec, nAvgBytesPerSec, nBlockAlign, wBitsPerSample.
inline constexpr std::size_t WaveFormatSize = 16;
inline constexpr std::size_t SampleRateOffset = 4; // nSamplesPerSec
// WAVEFORMATEX: WAVEFORMAT, then cbSize, the size of the extra fields behind it.
inline constexpr std::size_t WaveFormatExSize = 18;
// The extra fields of WAVEFORMATEXTENSIBLE: wValidBitsPerSample, dwChannelMask and
// the SubFormat GUID.
inline constexpr std::size_t ExtensibleExtraSize = 22;
inline constexpr std::size_t WaveFormatExtensibleSize = 40;

// Fact (fact): dwSampleLength.
inline constexpr std::size_t FactSize = 4;

// Broadcast extension (bext): Description, Originator, OriginatorReference,
// OriginationDate, OriginationTime, TimeReference, Version, UMID, the five loudness
// values and the reserved bytes, then CodingHistory.
inline constexpr std::size_t BroadcastFixedSize = 602;
inline constexpr std::size_t UmidSize = 64;
inline constexpr std::size_t LoudnessSize = 10; // the five 16-bit loudness values
inline constexpr std::size_t BroadcastReservedSize = 180;

// Cart (cart): Version, the texts from Title to UserDef with the dates between,
// LevelReference, the post timers (usage and value) and the reserved bytes, URL, then
// TagText.
inline constexpr std::size_t CartFixedSize = 2048;
inline constexpr std::size_t CartTextSize = 64; // each of Title to OutCue, ProducerAppID to UserDef
inline constexpr std::size_t CartPostTimerCount = 8;
inline constexpr std::size_t CartReservedSize = 276;
inline constexpr std::size_t CartUrlSize = 1024;

// Cue points ("cue "): dwCuePoints, then the points.
inline constexpr std::size_t CueHeaderSize = 4;

// Cue point, one of the list in "cue ": dwName, dwPosition, fccChunk, dwChunkStart,
// dwBlockStart, dwSampleOffset.
inline constexpr std::size_t CuePointSize = 24;

// Label and note (labl, note in LIST 'adtl'): dwName, then the text.
inline constexpr std::size_t LabelFixedSize = 4;

// Labeled text (ltxt in LIST 'adtl'): dwName, dwSampleLength, dwPurpose, wCountry,
// wLanguage, wDialect, wCodePage, then the text.
inline constexpr std::size_t LabeledTextFixedSize = 20;
inline constexpr std::size_t LabeledTextCountryOffset = 12; // wCountry

// Sampler (smpl): dwManufacturer, dwProduct, dwSamplePeriod, dwMIDIUnityNote,
// dwMIDIPitchFraction, dwSMPTEFormat, dwSMPTEOffset, cSampleLoops, cbSamplerData, then
// the loops: dwIdentifier, dwType, dwStart, dwEnd, dwFraction, dwPlayCount.
inline constexpr std::size_t SamplerFixedSize = 36;
inline constexpr std::size_t SampleLoopSize = 24;

// Instrument (inst): bUnshiftedNote, chFineTune, chGain, bLowNote, bHighNote,
// bLowVelocity, bHighVelocity.
inline constexpr std::size_t InstrumentSize = 7;

// Acid (acid): dwFlags, wRootNote, two reserved fields, dwBeats, wMeterDenominator,
// wMeterNumerator, fTempo.
inline constexpr std::size_t AcidSize = 24;

// Peak (PEAK): dwVersion, dwTimeStamp, then a position peak per channel: value and
// position.
inline constexpr std::size_t PeakHeaderSize = 8;
inline constexpr std::size_t PeakPositionSize = 8;

// Display object (DISP): the clipboard format, then the data.
inline constexpr std::size_t DisplayFixedSize = 4;

} // namespace marlith::layouts::wave

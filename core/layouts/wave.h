// Record sizes and field offsets of the chunks of WAVE forms, written once for both
// views. Sizes are in bytes; a record's fields are listed in file order. A "fixed
// size" is that of the fields in front of a chunk's text or list of records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace marlith::layouts::wave {

// wFormatTag values the checks and the repair reason about.
inline constexpr std::uint16_t FormatPcm = 0x0001;
inline constexpr std::uint16_t FormatMsAdpcm = 0x0002;
inline constexpr std::uint16_t FormatIeeeFloat = 0x0003;
inline constexpr std::uint16_t FormatAlaw = 0x0006;
inline constexpr std::uint16_t FormatMulaw = 0x0007;
inline constexpr std::uint16_t FormatImaAdpcm = 0x0011;
inline constexpr std::uint16_t FormatGsm610 = 0x0031;
inline constexpr std::uint16_t FormatMpeg = 0x0050;       // MPEG audio, layer 1 or 2
inline constexpr std::uint16_t FormatMpegLayer3 = 0x0055; // MP3
inline constexpr std::uint16_t FormatAc3 = 0x2000;
inline constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Integer PCM or IEEE float: one block a frame, so the data's size gives the frames.
constexpr bool IsUncompressed(std::uint16_t formatTag) {
    return formatTag == FormatPcm || formatTag == FormatIeeeFloat;
}

// Formats whose data is a whole number of nBlockAlign blocks. For the others (MP3,
// AAC, AC-3, FLAC in WAVE) nBlockAlign frames nothing in the data chunk.
constexpr bool IsFramedInBlocks(std::uint16_t formatTag) {
    switch (formatTag) {
    case FormatPcm:
    case FormatMsAdpcm:
    case FormatIeeeFloat:
    case FormatAlaw:
    case FormatMulaw:
    case FormatImaAdpcm:
    case FormatGsm610:
        return true;
    default:
        return false;
    }
}

// WAVEFORMAT, the fields every "fmt " starts with: wFormatTag, nChannels,
// nSamplesPerSec, nAvgBytesPerSec, nBlockAlign, wBitsPerSample.
inline constexpr std::size_t WaveFormatSize = 16;
inline constexpr std::size_t ChannelsOffset = 2;      // nChannels
inline constexpr std::size_t SampleRateOffset = 4;    // nSamplesPerSec
inline constexpr std::size_t BlockAlignOffset = 12;   // nBlockAlign
inline constexpr std::size_t BitsPerSampleOffset = 14; // wBitsPerSample
// WAVEFORMATEX: WAVEFORMAT, then cbSize, the size of the extra fields behind it.
inline constexpr std::size_t WaveFormatExSize = 18;
// The extra fields of WAVEFORMATEXTENSIBLE: wValidBitsPerSample, dwChannelMask and
// the SubFormat GUID.
inline constexpr std::size_t ExtensibleExtraSize = 22;
inline constexpr std::size_t WaveFormatExtensibleSize = 40;
inline constexpr std::size_t SubFormatOffset = 24; // the SubFormat GUID

// Fact (fact): dwSampleLength.
inline constexpr std::size_t FactSize = 4;

// Broadcast extension (bext): Description, Originator, OriginatorReference,
// OriginationDate, OriginationTime, TimeReference, Version, UMID, the five loudness
// values and the reserved bytes, then CodingHistory.
inline constexpr std::size_t BroadcastFixedSize = 602;
inline constexpr std::size_t BroadcastVersionOffset = 346; // after the texts, dates and TimeReference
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

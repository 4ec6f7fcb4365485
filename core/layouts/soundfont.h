// Record sizes and field offsets of SoundFont 2 ("sfbk"), written once for both views.
// Sizes are in bytes; a record's fields are listed in file order.
#pragma once

#include <cstddef>

namespace marlith::layouts::soundfont {

// Version (ifil, iver): wMajor, wMinor.
inline constexpr std::size_t VersionSize = 4;

// Sample data (smpl): 16-bit sample points.
inline constexpr std::size_t SamplePointSize = 2;

// The name that starts preset, instrument and sample headers, padded with zeros.
inline constexpr std::size_t NameSize = 20;

// Preset header (phdr): name, wPreset, wBank, wPresetBagNdx, dwLibrary, dwGenre,
// dwMorphology.
inline constexpr std::size_t PresetHeaderSize = 38;

// Preset or instrument bag (pbag, ibag): generator index, modulator index.
inline constexpr std::size_t BagSize = 4;

// Modulator (pmod, imod): source, destination, amount, amount source, transform.
inline constexpr std::size_t ModulatorSize = 10;

// Generator (pgen, igen): operator, amount.
inline constexpr std::size_t GeneratorSize = 4;

// Instrument header (inst): name, wInstBagNdx.
inline constexpr std::size_t InstrumentHeaderSize = 22;

// Sample header (shdr): name, dwStart, dwEnd, dwStartloop, dwEndloop, dwSampleRate,
// byOriginalPitch, chPitchCorrection, wSampleLink, sfSampleType.
inline constexpr std::size_t SampleHeaderSize = 46;
// wSampleLink, the first of the two 16-bit fields that end a sample header.
inline constexpr std::size_t SampleLinkOffset = 42;

} // namespace marlith::layouts::soundfont

// IDs one byte off those of a WAVE form's fmt, fact, data, LIST, ds64 and metadata
// chunks, a fmt under another ID, a list under another ID, a form under another type,
// and a fmt's tag or sub-format one byte off its format's: damage that the walk reports
// and repair undoes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/text/guid.h"
#include "structure/byte_source.h"

namespace marlith::structure {

// Bits in which two IDs differ: one byte off when they are all in one byte.
constexpr bool OneByteOff(std::uint32_t differing) {
    return differing != 0 && ((differing & 0xFFu) == differing || (differing & 0xFF00u) == differing ||
                              (differing & 0xFF0000u) == differing || (differing & 0xFF000000u) == differing);
}

// The ID of fmt, fact, data, LIST or ds64 that `id` is one byte off, or nothing.
constexpr std::optional<FourCC> WaveIdOneByteOff(FourCC id) {
    for (FourCC known : {FourCC("fmt "), FourCC("fact"), FourCC("data"), FourCC("LIST"), FourCC("ds64")}) {
        if (OneByteOff(id.Key() ^ known.Key())) return known;
    }
    return std::nullopt;
}

// Shaped as an INFO text's ID: an 'I' and three capitals or digits.
constexpr bool InfoShaped(FourCC id) {
    auto capitalOrDigit = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    std::string_view chars = id.Chars();
    return chars[0] == 'I' && capitalOrDigit(chars[1]) && capitalOrDigit(chars[2]) && capitalOrDigit(chars[3]);
}

// The INFO text ID that `id`, an ID in LIST 'INFO' that is not InfoShaped, is one byte
// off: damage that hides the text from readers that go by its ID. Nothing for any
// other ID, INFO-shaped ones among them (writers make IDs of their own).
std::optional<FourCC> InfoIdOneByteOff(FourCC id);

// True when the `size` bytes at `at` are a whole fmt of uncompressed audio, its
// fields agreeing with one another (nBlockAlign the channels' samples, nAvgBytesPerSec
// the rate's blocks): a fmt, whatever its ID says.
bool FormatShaped(ByteSource& source, std::uint64_t at, std::uint64_t size);

// The tags the tag of the fmt whose `size` bytes of body are at `at` may have been
// meant to be, where it is of no format with PCM's fields that readers know: those of
// the formats whose fields it has and that it is one byte off. The fields are PCM's
// (whole bytes), IEEE float's (32 or 64 bits), A-law's or mu-law's (8), in 16 bytes or
// in 18 whose cbSize is 0, or WAVE_FORMAT_EXTENSIBLE's with a standard sub-format in
// 40 (whatever the tag); nBlockAlign and nAvgBytesPerSec those of its frames. Or they
// are IMA ADPCM's or GSM 6.10's in 20 bytes, or Microsoft ADPCM's with its standard
// coefficients in 50, with the samples their blocks hold. One tag is the one meant; of
// more (PCM's or float's at 32 and 64 bits; PCM's, A-law's or mu-law's at 8), which is
// not known.
std::vector<std::uint16_t> FormatTagsMeant(ByteSource& source, std::uint64_t at, std::uint64_t size);

// The standard sub-format GUIDs that the sub-format `guid` of a WAVE_FORMAT_EXTENSIBLE
// fmt of `bits`-bit samples may have been meant to be, where readers know no format by
// it: those of PCM, IEEE float, A-law and mu-law whose sample sizes fit and that it is
// one byte off. One is the one meant; of more, which is not known (as FormatTagsMeant).
std::vector<std::array<std::uint8_t, GuidSize>> SubFormatsMeant(const std::uint8_t* guid, std::uint16_t bits);

// The list type of the `size` bytes of a chunk's body at `at`, where they are a list:
// a printable type, then chunks that fill the rest exactly (the last one's pad byte
// may be left out); nothing otherwise.
std::optional<FourCC> ListShaped(ByteSource& source, std::uint64_t at, std::uint64_t size);

// The metadata chunk of a WAVE form (bext, cue, smpl, PEAK, iXML, axml) that `id` is one
// byte off, where its `size` bytes of body at `at` are shaped as that chunk's: a bext's
// reserved bytes zero, cue points, sampler loops or peaks that fill the chunk exactly,
// XML. Damage that hides the metadata from readers.
std::optional<FourCC> MetadataIdMeant(ByteSource& source, std::uint64_t at, FourCC id, std::uint64_t size);

// The ID to give back to a chunk the walk finds damaged (chunk-id-damaged): the one
// its ID is one byte off (a metadata chunk's by its shape), fmt's for a fmt by its
// fields, and data's otherwise (the audio by its size).
FourCC IdGivenBack(ByteSource& source, std::uint64_t at, FourCC id, std::uint64_t size);

// A form whose type is damaged (one byte off WAVE, sfbk or 'DLS ', or not four printable
// characters) and whose first chunks tell which form it is: 'fmt ' a WAVE form, 'colh'
// a DLS collection, LIST 'sdta' or 'pdta' a SoundFont. The type meant, and the chunk
// that tells it.
struct FormTypeMeant {
    FourCC type;
    FourCC tellingId;
    std::optional<FourCC> tellingListType; // where it is a LIST
    std::uint64_t tellingAt = 0;
};

// The type a form of `type` that ends at `formEnd` was meant to have, where it is
// damaged; nothing otherwise, and for types of forms of their own ('sfpk', a
// compressed SoundFont, is one byte off sfbk).
std::optional<FormTypeMeant> DamagedFormType(ByteSource& source, FourCC type, std::uint64_t formEnd);

} // namespace marlith::structure

#include "structure/fields/damaged_id.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "core/text/guid.h"

namespace marlith::structure {

namespace {

using namespace layouts::wave;

constexpr std::uint64_t ByteRateOffset = 8; // nAvgBytesPerSec

bool CommonSampleSize(std::uint16_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64; }

// fmt's fixed fields, from the first 16 bytes of its body.
struct FormatFields {
    explicit FormatFields(const std::uint8_t* body)
        : tag(LittleU16(body)), channels(LittleU16(body + ChannelsOffset)), rate(LittleU32(body + SampleRateOffset)),
          byteRate(LittleU32(body + ByteRateOffset)), blockAlign(LittleU16(body + BlockAlignOffset)),
          bits(LittleU16(body + BitsPerSampleOffset)) {}

    // Frames of whole-byte samples at a rate in reach, nBlockAlign and nAvgBytesPerSec
    // those of the frames.
    bool FramesWholeSamples() const {
        return channels >= 1 && rate >= 1000 && rate <= 1'000'000 && bits >= 8 && bits % 8 == 0 &&
               blockAlign == channels * (bits / 8) &&
               static_cast<std::uint64_t>(byteRate) == static_cast<std::uint64_t>(rate) * blockAlign;
    }

    std::uint16_t tag;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint32_t byteRate;
    std::uint16_t blockAlign;
    std::uint16_t bits;
};

// Whether `bits`-bit samples are of a size the format `tag` has: PCM's whole bytes,
// IEEE float's 32 or 64 bits, A-law's and mu-law's 8.
bool SampleSizeFits(std::uint16_t tag, std::uint16_t bits) {
    switch (tag) {
    case FormatPcm: return bits >= 8 && bits % 8 == 0;
    case FormatIeeeFloat: return bits == 32 || bits == 64;
    case FormatAlaw:
    case FormatMulaw: return bits == 8;
    default: return false;
    }
}

// The formats whose data is frames of whole samples, in one shape of fmt.
constexpr std::uint16_t PcmShapedFormats[] = {FormatPcm, FormatIeeeFloat, FormatAlaw, FormatMulaw};

// Sizes of the fmt of IMA ADPCM and GSM 6.10 (cbSize 2: wSamplesPerBlock) and of
// Microsoft ADPCM (cbSize 32: wSamplesPerBlock, wNumCoef and seven coefficient pairs).
constexpr std::size_t SamplesPerBlockFormatSize = WaveFormatExSize + 2;
constexpr std::size_t MsAdpcmFormatSize = WaveFormatExSize + 32;
constexpr std::int16_t MsAdpcmCoefficients[7][2] = {{256, 0},   {512, -256}, {0, 0},     {192, 64},
                                                    {240, 0},   {460, -208}, {392, -232}};

// The block format whose fields `fields` (a fmt of their size) are: IMA ADPCM's or GSM
// 6.10's, or Microsoft ADPCM's with the standard coefficients; each with the samples
// a block of its nBlockAlign holds.
std::optional<std::uint16_t> BlockFormatOfFields(std::span<const std::uint8_t> fields) {
    FormatFields format(fields.data());
    std::uint16_t channels = format.channels;
    std::uint16_t blockAlign = format.blockAlign;
    std::uint16_t bits = format.bits;
    std::uint16_t extraSize = LittleU16(fields.data() + WaveFormatSize);
    std::uint16_t samplesPerBlock = LittleU16(fields.data() + WaveFormatExSize);
    if (channels == 0 || extraSize != fields.size() - WaveFormatExSize) return std::nullopt;
    if (fields.size() == SamplesPerBlockFormatSize) {
        if (channels == 1 && bits == 0 && blockAlign == 65 && samplesPerBlock == 320) return FormatGsm610;
        bool ima = bits == 4 && blockAlign > 4 * channels &&
                   samplesPerBlock == (blockAlign - 4 * channels) * 2 / channels + 1;
        return ima ? std::optional(FormatImaAdpcm) : std::nullopt;
    }
    if (bits != 4 || blockAlign <= 7 * channels || samplesPerBlock != (blockAlign - 7 * channels) * 2 / channels + 2 ||
        LittleU16(fields.data() + WaveFormatExSize + 2) != std::size(MsAdpcmCoefficients)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < std::size(MsAdpcmCoefficients); ++i) {
        const std::uint8_t* pair = fields.data() + WaveFormatExSize + 4 + 4 * i;
        if (static_cast<std::int16_t>(LittleU16(pair)) != MsAdpcmCoefficients[i][0] ||
            static_cast<std::int16_t>(LittleU16(pair + 2)) != MsAdpcmCoefficients[i][1]) {
            return std::nullopt;
        }
    }
    return FormatMsAdpcm;
}

// Tags readers know whose fields may be PCM's: A-law, mu-law, DTS, AC-3 over S/PDIF,
// IBM's mu-law and A-law.
constexpr std::uint16_t PcmLikeFormats[] = {FormatAlaw, FormatMulaw, 0x0008, 0x0092, 0x0101, 0x0102};

// The INFO texts writers put in (RIFF's own, and ffmpeg's ILNG, IPRT and ITRK).
constexpr FourCC InfoIds[] = {"IARL", "IART", "ICMS", "ICMT", "ICOP", "ICRD", "ICRP", "IDIM", "IDIT", "IDPI",
                              "IENG", "IGNR", "IKEY", "ILGT", "ILNG", "IMED", "INAM", "IPLT", "IPRD", "IPRT",
                              "ISBJ", "ISFT", "ISHP", "ISMP", "ISRC", "ISRF", "ITCH", "ITRK"};

// A form's chunk that tells which form it is; LIST's by its type.
struct FormKind {
    FourCC type;
    FourCC tellingId;
    FourCC tellingListType; // of a LIST; none for another chunk
};

constexpr FormKind FormKinds[] = {
    {"WAVE", "fmt ", {}},
    {"DLS ", "colh", {}},
    {"sfbk", "LIST", "sdta"},
    {"sfbk", "LIST", "pdta"},
};

// Forms of their own whose types are one byte off one of FormKinds'.
constexpr FourCC OtherForms[] = {"sfpk"};

// The first chunks of a form looked at for one that tells which form it is.
constexpr int FormChunksLookedAt = 8;

bool MayBeDamagedFormType(FourCC type) {
    if (std::find(std::begin(OtherForms), std::end(OtherForms), type) != std::end(OtherForms)) return false;
    bool printable = IsPrintableId(type);
    return std::any_of(std::begin(FormKinds), std::end(FormKinds), [&](const FormKind& kind) {
        return kind.type != type && (!printable || OneByteOff(kind.type.Key() ^ type.Key()));
    });
}

} // namespace

std::optional<FormTypeMeant> DamagedFormType(ByteSource& source, FourCC type, std::uint64_t formEnd) {
    if (!MayBeDamagedFormType(type)) return std::nullopt;
    constexpr std::uint64_t HeaderSize = layouts::riff::ChunkHeaderSize;
    std::uint64_t at = HeaderSize + layouts::riff::TypeSize;
    for (int i = 0; i < FormChunksLookedAt && at < formEnd && formEnd - at >= HeaderSize; ++i) {
        std::array<std::uint8_t, HeaderSize + layouts::riff::TypeSize> head{};
        if (source.ReadAt(at, head) < HeaderSize) return std::nullopt;
        FourCC id = IdAt(head.data());
        FourCC listType = IdAt(head.data() + HeaderSize);
        for (const FormKind& kind : FormKinds) {
            bool isList = kind.tellingListType != FourCC{};
            bool tells = id == kind.tellingId && (!isList || listType == kind.tellingListType);
            bool typeFits = !IsPrintableId(type) || OneByteOff(kind.type.Key() ^ type.Key());
            if (!tells || !typeFits) continue;
            return FormTypeMeant{kind.type, id, isList ? std::optional(listType) : std::nullopt, at};
        }
        std::uint64_t size = LittleU32(head.data() + 4);
        at += HeaderSize + size + size % 2;
    }
    return std::nullopt;
}

std::optional<FourCC> InfoIdOneByteOff(FourCC id) {
    if (InfoShaped(id)) return std::nullopt;
    // 'ICMt' is one byte off ICMS and ICMT both: one bit (a letter's case) off ICMT.
    std::optional<FourCC> byteOff;
    std::optional<FourCC> bitOff;
    int bytesOff = 0;
    int bitsOff = 0;
    for (FourCC known : InfoIds) {
        std::uint32_t differing = id.Key() ^ known.Key();
        if (!OneByteOff(differing)) continue;
        byteOff = known;
        ++bytesOff;
        if (std::has_single_bit(differing)) {
            bitOff = known;
            ++bitsOff;
        }
    }
    if (bitsOff == 1) return bitOff;
    if (bytesOff == 1) return byteOff;
    return std::nullopt; // more than one it may be: none is sure
}

bool FormatShaped(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, WaveFormatSize> fields{};
    if (size < WaveFormatSize || source.ReadAt(at, fields) < fields.size()) return false;
    FormatFields format(fields.data());
    bool uncompressed = IsUncompressed(format.tag) || format.tag == FormatExtensible;
    bool sized = size == WaveFormatSize || size == WaveFormatExSize ||
                 (format.tag == FormatExtensible && size == WaveFormatExtensibleSize);
    return uncompressed && sized && format.channels <= 64 && CommonSampleSize(format.bits) && format.FramesWholeSamples();
}

std::vector<std::uint16_t> FormatTagsMeant(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, MsAdpcmFormatSize> fields{};
    bool blockFormat = size == SamplesPerBlockFormatSize || size == MsAdpcmFormatSize;
    if (size != WaveFormatSize && size != WaveFormatExSize && size != WaveFormatExtensibleSize && !blockFormat) {
        return {};
    }
    if (source.ReadAt(at, std::span(fields).first(size)) < size) return {};
    std::uint16_t tag = LittleU16(fields.data());
    if (IsUncompressed(tag) || tag == FormatExtensible ||
        std::find(std::begin(PcmLikeFormats), std::end(PcmLikeFormats), tag) != std::end(PcmLikeFormats)) {
        return {};
    }
    if (blockFormat) {
        std::optional<std::uint16_t> format = BlockFormatOfFields(std::span(fields).first(size));
        if (format && *format != tag && OneByteOff(static_cast<std::uint16_t>(tag ^ *format))) return {*format};
        return {};
    }
    std::uint16_t extraSize = size > WaveFormatSize ? LittleU16(fields.data() + WaveFormatSize) : 0;
    bool extensible = size == WaveFormatExtensibleSize && extraSize == ExtensibleExtraSize &&
                      ClassifySubFormat(fields.data() + SubFormatOffset).family == SubFormatFamily::Standard;
    if (size == WaveFormatExtensibleSize ? !extensible : extraSize != 0) return {};
    FormatFields fixed(fields.data());
    if (!fixed.FramesWholeSamples()) return {};
    // WAVE_FORMAT_EXTENSIBLE's 40 bytes and sub-format tell it whatever the tag.
    if (extensible) return {FormatExtensible};
    std::vector<std::uint16_t> meant;
    for (std::uint16_t format : PcmShapedFormats) {
        if (SampleSizeFits(format, fixed.bits) && OneByteOff(static_cast<std::uint16_t>(tag ^ format))) {
            meant.push_back(format);
        }
    }
    return meant;
}

std::vector<std::array<std::uint8_t, GuidSize>> SubFormatsMeant(const std::uint8_t* guid, std::uint16_t bits) {
    std::vector<std::array<std::uint8_t, GuidSize>> meant;
    for (std::uint16_t format : PcmShapedFormats) {
        std::array<std::uint8_t, GuidSize> standard = StandardSubFormat(format);
        auto bytesOff = std::inner_product(standard.begin(), standard.end(), guid, 0, std::plus<>(),
                                           std::not_equal_to<>());
        if (SampleSizeFits(format, bits) && bytesOff == 1) meant.push_back(standard);
    }
    return meant;
}

std::optional<FourCC> ListShaped(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    // Lists of more chunks than this are not followed to their end.
    constexpr int MostChunks = 4096;
    std::array<std::uint8_t, 8> header{};
    if (size < 4 + header.size() || source.ReadAt(at, std::span(header).first(4)) < 4) return std::nullopt;
    FourCC type = IdAt(header.data());
    if (!IsPrintableId(type)) return std::nullopt;
    std::uint64_t end = at + size;
    std::uint64_t next = at + 4;
    for (int chunks = 0; chunks < MostChunks && end - next >= header.size(); ++chunks) {
        if (source.ReadAt(next, header) < header.size()) return std::nullopt;
        std::uint64_t body = LittleU32(header.data() + 4);
        if (body > end - next - header.size()) return std::nullopt;
        next += header.size() + body;
        if (next == end) return type;
        next += body % 2;
    }
    return next == end ? std::optional(type) : std::nullopt;
}

namespace {

// Bext's fixed fields with its reserved bytes zero, of a version there is.
bool BroadcastShaped(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, BroadcastFixedSize> fixed{};
    if (size < fixed.size() || source.ReadAt(at, fixed) < fixed.size()) return false;
    auto reserved = std::span(fixed).last(BroadcastReservedSize);
    return LittleU16(fixed.data() + BroadcastVersionOffset) <= 2 &&
           std::all_of(reserved.begin(), reserved.end(), [](std::uint8_t byte) { return byte == 0; });
}

constexpr std::size_t SampleLoopsOffset = SamplerFixedSize - 8;  // cSampleLoops
constexpr std::size_t SamplerDataOffset = SamplerFixedSize - 4;  // cbSamplerData

// A count of records at `countAt` in the body, that with the fixed fields (and the
// extra bytes counted at `extraAt`, if any) fill it exactly.
bool RecordsFill(ByteSource& source, std::uint64_t at, std::uint64_t size, std::size_t fixedSize,
                 std::size_t countAt, std::size_t recordSize, std::optional<std::size_t> extraAt) {
    std::array<std::uint8_t, 4> field{};
    if (size < fixedSize || source.ReadAt(at + countAt, field) < field.size()) return false;
    std::uint64_t filled = fixedSize + std::uint64_t{LittleU32(field.data())} * recordSize;
    if (extraAt) {
        if (source.ReadAt(at + *extraAt, field) < field.size()) return false;
        filled += LittleU32(field.data());
    }
    return filled == size;
}

// PEAK's version 1 and time stamp, then whole peaks (a value and its position).
bool PeakShaped(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, 4> version{};
    return size > PeakHeaderSize && (size - PeakHeaderSize) % PeakPositionSize == 0 &&
           source.ReadAt(at, version) == version.size() && LittleU32(version.data()) == 1;
}

// XML, after a byte order mark: a '<' and a letter or '?'.
bool XmlShaped(ByteSource& source, std::uint64_t at, std::uint64_t size) {
    std::array<std::uint8_t, 5> start{};
    std::size_t got = source.ReadAt(at, std::span(start).first(std::min<std::uint64_t>(size, start.size())));
    std::span<const std::uint8_t> text(start.data(), got);
    if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) text = text.subspan(3);
    return text.size() >= 2 && text[0] == '<' &&
           (text[1] == '?' || ((text[1] | 0x20) >= 'a' && (text[1] | 0x20) <= 'z'));
}

} // namespace

std::optional<FourCC> MetadataIdMeant(ByteSource& source, std::uint64_t at, FourCC id, std::uint64_t size) {
    for (FourCC known :
         {FourCC("bext"), FourCC("cue "), FourCC("smpl"), FourCC("PEAK"), FourCC("iXML"), FourCC("axml")}) {
        if (!OneByteOff(id.Key() ^ known.Key())) continue;
        bool shaped = false;
        switch (known.Key()) {
        case KeyOf("bext"): shaped = BroadcastShaped(source, at, size); break;
        case KeyOf("cue "):
            shaped = size > CueHeaderSize && RecordsFill(source, at, size, CueHeaderSize, 0, CuePointSize, std::nullopt);
            break;
        case KeyOf("smpl"):
            shaped = RecordsFill(source, at, size, SamplerFixedSize, SampleLoopsOffset, SampleLoopSize, SamplerDataOffset);
            break;
        case KeyOf("PEAK"): shaped = PeakShaped(source, at, size); break;
        default: shaped = XmlShaped(source, at, size); break;
        }
        return shaped ? std::optional(known) : std::nullopt;
    }
    return std::nullopt;
}

FourCC IdGivenBack(ByteSource& source, std::uint64_t at, FourCC id, std::uint64_t size) {
    if (std::optional<FourCC> known = WaveIdOneByteOff(id)) return *known;
    if (std::optional<FourCC> known = MetadataIdMeant(source, at + 8, id, size)) return *known;
    if (FormatShaped(source, at + 8, size)) return FourCC("fmt ");
    return FourCC("data");
}

} // namespace marlith::structure

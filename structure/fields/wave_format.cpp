// "fmt ", "fact" and "data" of a WAVE form (WAVEFORMATEX and WAVEFORMATEXTENSIBLE).
#include <array>
#include <bit>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/text/guid.h"
#include "structure/chunk_size.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/stream_header.h"
#include "structure/fields/number_text.h"
#include "structure/fields/speakers.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::wave::ExtensibleExtraSize;
using layouts::wave::FactSize;
using layouts::wave::FormatAlaw;
using layouts::wave::FormatExtensible;
using layouts::wave::FormatGsm610;
using layouts::wave::FormatIeeeFloat;
using layouts::wave::FormatImaAdpcm;
using layouts::wave::FormatMsAdpcm;
using layouts::wave::FormatMulaw;
using layouts::wave::FormatPcm;
using layouts::wave::SampleRateOffset;
using layouts::wave::SubFormatOffset;
using layouts::wave::WaveFormatExSize;
using layouts::wave::WaveFormatExtensibleSize;
using layouts::wave::WaveFormatSize;

constexpr std::uint32_t AllSpeakersBit = 0x80000000u; // SPEAKER_ALL

// A fact count that defers to ds64's sampleCount (RF64 and BW64).
constexpr std::uint32_t FactInDs64 = 0xFFFFFFFF;

Value::List SpeakerList(std::uint32_t mask) {
    Value::List speakers;
    for (unsigned bit = 0; bit < 32; ++bit) {
        if ((mask & (1u << bit)) == 0) continue;
        if (bit < Speakers.size()) {
            speakers.push_back(Value{std::string(Speakers[bit].name)});
        } else if (bit == 31) {
            speakers.push_back(Value{std::string(AllSpeakers.name)});
        } else {
            speakers.push_back(Value{"bit " + std::to_string(bit)});
        }
    }
    return speakers;
}

std::string_view KnownFormatName(std::uint16_t tag) {
    switch (tag) {
    case FormatPcm: return "PCM";
    case 0x0002: return "Microsoft ADPCM";
    case FormatIeeeFloat: return "IEEE float";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0031: return "GSM 6.10";
    case 0x0050: return "MPEG";
    case 0x0055: return "MPEG Layer 3";
    case 0x0092: return "Dolby AC-3 SPDIF";
    case 0x2000: return "Dolby AC-3";
    case FormatExtensible: return "Extensible";
    }
    return {};
}

struct NamedSubFormat {
    std::string name;
    std::optional<std::uint16_t> tag;
};

NamedSubFormat NameSubFormat(const std::vector<std::uint8_t>& guid) {
    SubFormat subFormat = ClassifySubFormat(guid.data());
    std::uint16_t tag = subFormat.tag;
    bool standard = subFormat.family == SubFormatFamily::Standard;
    if (standard && !KnownFormatName(tag).empty()) return {std::string(KnownFormatName(tag)), tag};
    if (subFormat.family == SubFormatFamily::AmbisonicB) {
        if (tag == FormatPcm) return {"Ambisonic B-format PCM", tag};
        if (tag == FormatIeeeFloat) return {"Ambisonic B-format IEEE float", tag};
    }
    return {GuidText(guid.data()), subFormat.DataTag()};
}

// Sample sizes a format has: IEEE float's 32 or 64 bits, the only ones ffmpeg and
// libsndfile read; the ADPCMs' 4, without which libsndfile refuses them; A-law's and
// mu-law's 8, which readers decode whatever the field says (a note). True when IEEE
// float's are wrong: the checks of the frame, which go by them, are then not made.
bool CheckSampleBits(DecodeContext& ctx, const Chunk& chunk, const WaveFormat& format) {
    std::uint16_t bits = format.bitsPerSample;
    bool adpcm = format.formatTag == FormatMsAdpcm || format.formatTag == FormatImaAdpcm;
    if (format.formatTag == FormatIeeeFloat && bits != 32 && bits != 64) {
        ctx.Report(chunk, Severity::Error, "fmt-bits-invalid",
                   "IEEE float samples of " + GroupedNumber(bits) +
                       " bits: ffmpeg and libsndfile take 32 or 64 and refuse the audio");
        return true;
    }
    std::string samples = std::string(KnownFormatName(format.formatTag)) + " samples of " + GroupedNumber(bits) + " bits";
    if (adpcm && bits != 4) {
        ctx.Report(chunk, Severity::Warning, "fmt-bits-invalid",
                   samples + ": the format's are 4, and libsndfile refuses the file");
    }
    if (format.Companded() && bits != 8) {
        ctx.Report(chunk, Severity::Note, "fmt-bits-invalid",
                   samples + ": the format's are 8, which readers decode whatever the field says");
    }
    return false;
}

// The most channels ffmpeg decodes, and libsndfile opens.
constexpr std::uint16_t FfmpegMostChannels = 512;
constexpr std::uint16_t LibsndfileMostChannels = 1024;

// More channels than readers take: a damaged nChannels, most likely. GSM 6.10 has one.
void CheckChannelCount(DecodeContext& ctx, const Chunk& chunk, const WaveFormat& format) {
    if (format.formatTag == FormatGsm610 && format.channels > 1 && format.channels <= FfmpegMostChannels) {
        ctx.Report(chunk, Severity::Warning, "fmt-channels-too-many",
                   "nChannels is " + GroupedNumber(format.channels) +
                       ", but GSM 6.10 has one channel: libsndfile refuses the file, and ffmpeg decodes one");
        return;
    }
    if (format.channels <= FfmpegMostChannels) return;
    std::string channels = "nChannels is " + GroupedNumber(format.channels);
    if (format.channels > LibsndfileMostChannels) {
        ctx.Report(chunk, Severity::Error, "fmt-channels-too-many",
                   channels + ": ffmpeg decodes at most " + GroupedNumber(FfmpegMostChannels) +
                       " channels and libsndfile opens at most " + GroupedNumber(LibsndfileMostChannels) +
                       ", so both refuse the audio");
        return;
    }
    ctx.Report(chunk, Severity::Warning, "fmt-channels-too-many",
               channels + ": ffmpeg decodes at most " + GroupedNumber(FfmpegMostChannels) +
                   " channels and refuses the audio; libsndfile opens up to " + GroupedNumber(LibsndfileMostChannels));
}

// "PCM (1) or IEEE float (3)": the formats a damaged tag may have been.
std::string EitherFormat(const std::vector<std::uint16_t>& tags) {
    std::string formats;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        formats += (i == 0 ? "" : i + 1 == tags.size() ? " or " : ", ") + std::string(KnownFormatName(tags[i])) + " (" +
                   GroupedNumber(tags[i]) + ")";
    }
    return formats;
}

// A tag of no format readers know, one byte off that of a format whose fields fmt has:
// damage, reported at fmt. Where it is one format's, the audio is checked as that
// format's; where it may be more than one's, which is not known.
void CheckDamagedTag(DecodeContext& ctx, const Chunk& chunk, WaveFormat& format) {
    std::vector<std::uint16_t> meant =
        FormatTagsMeant(ctx.source, chunk.offset + layouts::riff::ChunkHeaderSize, chunk.size);
    if (meant.empty()) return;
    std::string tag = "wFormatTag " + GroupedNumber(format.formatTag) + " is no format readers know";
    if (meant.size() > 1) {
        ctx.Report(chunk, Severity::Error, "fmt-tag-unknown",
                   tag + ", and fmt's fields are those of " + EitherFormat(meant) + ", each a byte off it: the tag " +
                       "is likely damaged, but which it was is not known, and readers refuse the audio");
        format.tagUnknown = true;
        return;
    }
    std::string name(KnownFormatName(meant[0]));
    std::string why = meant[0] == FormatExtensible
                          ? "but fmt is WAVE_FORMAT_EXTENSIBLE's (65,534): 40 bytes, with a standard sub-format"
                          : "but one byte off " + name + "'s (" + GroupedNumber(meant[0]) + "), and fmt's fields are " +
                                name + "'s";
    ctx.Report(chunk, Severity::Error, "fmt-tag-damaged",
               tag + ", " + why + ": the tag is likely damaged, and readers refuse the audio");
    format.formatTag = meant[0];
    if (meant[0] == FormatMsAdpcm || meant[0] == FormatImaAdpcm) {
        std::array<std::uint8_t, 2> samplesPerBlock{};
        ctx.source.ReadAt(chunk.offset + layouts::riff::ChunkHeaderSize + WaveFormatExSize, samplesPerBlock);
        format.samplesPerBlock = LittleU16(samplesPerBlock.data());
    }
    if (meant[0] == FormatExtensible) {
        // Its samples are the sub-format's.
        std::array<std::uint8_t, GuidSize> guid{};
        ctx.source.ReadAt(chunk.offset + layouts::riff::ChunkHeaderSize + SubFormatOffset, guid);
        format.formatTag = ClassifySubFormat(guid.data()).tag;
    }
}

void CheckFormat(DecodeContext& ctx, const Chunk& chunk, const WaveFormat& format, std::uint32_t byteRate) {
    if (format.channels == 0 || format.sampleRate == 0 || format.blockAlign == 0) {
        ctx.Report(chunk, Severity::Error, "fmt-zero-field",
                   "fmt has nChannels " + GroupedNumber(format.channels) + ", nSamplesPerSec " +
                       GroupedNumber(format.sampleRate) + ", nBlockAlign " +
                       GroupedNumber(format.blockAlign) + ": none may be 0");
        return;
    }
    CheckChannelCount(ctx, chunk, format);
    if (CheckSampleBits(ctx, chunk, format)) return;
    // A-law and mu-law frame their 8-bit samples as PCM does.
    if (!format.FramesFromSize()) return;
    std::uint64_t expectedAlign = std::uint64_t{format.channels} * format.SampleBytes();
    std::uint64_t frameRate = std::uint64_t{format.sampleRate} * format.BlockSize();
    std::uint64_t blockRate = std::uint64_t{format.sampleRate} * format.blockAlign;
    bool alignMismatch = format.blockAlign != expectedAlign;
    if (alignMismatch) {
        std::string samples = format.Companded() ? "8-bit " + std::string(KnownFormatName(format.formatTag))
                                        : GroupedNumber(format.bitsPerSample) + " bits";
        ctx.Report(chunk, Severity::Error, "fmt-block-align-mismatch",
                   "nBlockAlign is " + GroupedNumber(format.blockAlign) + ", but " +
                       GroupedNumber(format.channels) + (format.channels == 1 ? " channel of " : " channels of ") +
                       samples + (format.channels == 1 ? " takes " : " take ") + GroupedNumber(expectedAlign) +
                       (byteRate == blockRate ? "; nAvgBytesPerSec agrees with nBlockAlign" : ""));
    }
    // Against the frames readers take; a byte rate that follows nBlockAlign has the same
    // cause as its mismatch, reported above.
    if (byteRate != frameRate && !(alignMismatch && byteRate == blockRate)) {
        ctx.Report(chunk, Severity::Warning, "fmt-byte-rate-mismatch",
                   "nAvgBytesPerSec is " + GroupedNumber(byteRate) + ", but " +
                       GroupedNumber(format.sampleRate) + " frames a second of " +
                       GroupedNumber(format.BlockSize()) + " bytes make " + GroupedNumber(frameRate));
    }
}

// PCM has no extra fields: its fmt is 16 bytes, or 18 with a cbSize of 0. Bytes past
// that, or a cbSize that disagrees with the chunk, tell a reader nothing it can use.
void CheckPcmSize(DecodeContext& ctx, const Chunk& chunk, std::optional<std::uint16_t> extraSize) {
    if (chunk.storedSize > chunk.size) return; // cut short: chunk-truncated says so
    if (chunk.size == WaveFormatSize || (chunk.size == WaveFormatExSize && extraSize == 0)) return;
    ctx.Report(chunk, Severity::Warning, "fmt-pcm-size",
               "fmt of PCM holds " + GroupedNumber(chunk.size) + " bytes" +
                   (extraSize ? " with cbSize " + GroupedNumber(*extraSize) : std::string()) +
                   "; PCM's is 16 bytes, or 18 with cbSize 0");
}

// Microsoft and IMA ADPCM: a block's frames follow from nBlockAlign.
void CheckAdpcmBlock(DecodeContext& ctx, const Chunk& chunk, const WaveFormat& format) {
    std::uint64_t frames = format.AdpcmBlockFrames(format.blockAlign).value_or(0);
    if (frames == 0 || format.samplesPerBlock == frames) return;
    ctx.Report(chunk, Severity::Warning, "fmt-adpcm-block-mismatch",
               "wSamplesPerBlock is " + GroupedNumber(format.samplesPerBlock) + ", but " +
                   GroupedNumber(format.blockAlign) + "-byte blocks of " + GroupedNumber(format.channels) +
                   (format.channels == 1 ? " channel" : " channels") + " hold " + GroupedNumber(frames) + " frames");
}

// " of A-law", naming the format where it is known.
std::string FormatOf(std::uint16_t tag) {
    std::string_view name = KnownFormatName(tag);
    return name.empty() ? std::string() : " of " + std::string(name);
}

// A compressed format's extra fields, which cbSize counts, past the end of the chunk:
// libsndfile refuses the format (ffmpeg reads what there is).
void CheckExtraSize(DecodeContext& ctx, const Chunk& chunk, std::uint16_t extraSize, std::uint16_t tag) {
    if (chunk.storedSize > chunk.size) return; // cut short: chunk-truncated says so
    if (WaveFormatExSize + extraSize <= chunk.size) return;
    ctx.Report(chunk, Severity::Error, "fmt-extra-size",
               "fmt" + FormatOf(tag) + " holds " +
                   ByteCount(chunk.size) + ", but cbSize gives " + ByteCount(extraSize) + " of extra fields after its " +
                   GroupedNumber(WaveFormatExSize) + ": libsndfile refuses the format");
}

// A sub-format of no format readers know, one byte off the standard one of a format
// whose sample size fmt has: damage, reported at fmt, as a damaged tag is.
void CheckDamagedSubFormat(DecodeContext& ctx, const Chunk& chunk, const std::vector<std::uint8_t>& guid,
                           WaveFormat& format) {
    std::vector<std::array<std::uint8_t, GuidSize>> meant = SubFormatsMeant(guid.data(), format.bitsPerSample);
    if (meant.empty()) return;
    std::vector<std::uint16_t> tags;
    for (const auto& standard : meant) tags.push_back(ClassifySubFormat(standard.data()).tag);
    std::string subFormat = "the sub-format " + GuidText(guid.data()) + " is no format readers know";
    if (meant.size() > 1) {
        ctx.Report(chunk, Severity::Error, "fmt-tag-unknown",
                   subFormat + ", and its samples are those of " + EitherFormat(tags) + ", whose sub-formats are " +
                       "each a byte off it: it is likely damaged, but which it was is not known, and readers refuse " +
                       "the audio");
        format.tagUnknown = true;
        return;
    }
    ctx.Report(chunk, Severity::Error, "fmt-subformat-damaged",
               subFormat + ", but one byte off " + std::string(KnownFormatName(tags[0])) + "'s, " +
                   GuidText(meant[0].data()) + ": it is likely damaged, and readers refuse the audio");
    format.formatTag = tags[0];
}

void DecodeExtensible(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields, BodyReader& body,
                      std::uint16_t extraSize, WaveFormat& format) {
    if (extraSize != ExtensibleExtraSize) {
        ctx.Report(chunk, Severity::Error, "fmt-extensible-size",
                   "WAVE_FORMAT_EXTENSIBLE needs cbSize " + GroupedNumber(ExtensibleExtraSize) + ", this one has " +
                       GroupedNumber(extraSize));
    }
    if (!body.Has(ExtensibleExtraSize)) {
        ctx.Report(chunk, Severity::Error, "fmt-extensible-size",
                   "WAVE_FORMAT_EXTENSIBLE needs a " + GroupedNumber(WaveFormatExtensibleSize) +
                       "-byte fmt, this one has " + GroupedNumber(chunk.size) + " bytes");
        return;
    }
    std::uint16_t validBits = body.U16();
    std::uint32_t mask = body.U32();
    std::vector<std::uint8_t> guid = body.Bytes(16);
    NamedSubFormat subFormat = NameSubFormat(guid);
    fields.Unsigned("wValidBitsPerSample", validBits);
    fields.Add(Items("dwChannelMask", SpeakerList(mask)));
    fields.Text("SubFormat", subFormat.name);
    format.formatTag = subFormat.tag.value_or(FormatExtensible);
    if (!subFormat.tag || KnownFormatName(*subFormat.tag).empty()) [[unlikely]] {
        CheckDamagedSubFormat(ctx, chunk, guid, format);
    }

    // SPEAKER_ALL (bit 31) alone places the channels anywhere; beside other bits, they
    // are still counted.
    unsigned speakers = static_cast<unsigned>(std::popcount(mask & ~AllSpeakersBit));
    if ((mask & ~AllSpeakersBit) != 0 && speakers != format.channels) {
        // More speakers than channels cannot be; fewer leaves channels unplaced.
        bool tooMany = speakers > format.channels;
        ctx.Report(chunk, tooMany ? Severity::Error : Severity::Note, "fmt-channel-mask-mismatch",
                   "dwChannelMask names " + GroupedNumber(speakers) + " speakers for " +
                       GroupedNumber(format.channels) + " channels");
    }
    if (validBits > format.bitsPerSample) {
        ctx.Report(chunk, Severity::Error, "fmt-valid-bits-too-large",
                   "wValidBitsPerSample " + GroupedNumber(validBits) + " exceeds wBitsPerSample " +
                       GroupedNumber(format.bitsPerSample));
    }
}

} // namespace

bool WaveFormat::Uncompressed() const { return layouts::wave::IsUncompressed(formatTag); }

bool WaveFormat::Companded() const { return formatTag == FormatAlaw || formatTag == FormatMulaw; }

bool WaveFormat::FramesFromSize() const { return Uncompressed() || Companded(); }

std::uint32_t WaveFormat::SampleBytes() const {
    if (Companded()) return 1;
    return (bitsPerSample + 7u) / 8u;
}

bool WaveFormat::FramedInBlocks() const { return layouts::wave::IsFramedInBlocks(formatTag); }

std::optional<std::uint64_t> WaveFormat::AdpcmBlockFrames(std::uint64_t bytes) const {
    if (formatTag != FormatMsAdpcm && formatTag != FormatImaAdpcm) return std::nullopt;
    if (channels == 0) return 0;
    // Each channel's block starts with a header: 7 bytes that hold 2 frames (Microsoft),
    // 4 bytes that hold 1 (IMA).
    bool microsoft = formatTag == FormatMsAdpcm;
    std::uint64_t headerBytes = (microsoft ? 7u : 4u) * std::uint64_t{channels};
    if (bytes < headerBytes) return 0;
    return (bytes - headerBytes) * 2 / channels + (microsoft ? 2 : 1);
}

std::optional<std::uint64_t> WaveFormat::FramesOfBlocks(std::uint64_t bytes) const {
    std::optional<std::uint64_t> whole = AdpcmBlockFrames(blockAlign);
    if (!whole || *whole == 0) return std::nullopt; // blocks too short to hold a frame
    return bytes / blockAlign * *whole + *AdpcmBlockFrames(bytes % blockAlign);
}

std::optional<WaveFormat::FrameBounds> WaveFormat::BlockFrames(std::uint64_t bytes) const {
    if (FramesFromSize() || samplesPerBlock == 0 || blockAlign == 0) return std::nullopt;
    std::uint64_t blocks = (bytes + blockAlign - 1) / blockAlign;
    if (blocks == 0) return FrameBounds{};
    return FrameBounds{(blocks - 1) * samplesPerBlock + 1, blocks * samplesPerBlock};
}

std::uint32_t WaveFormat::BlockSize() const {
    if (!FramesFromSize()) return blockAlign;
    std::uint32_t frame = std::uint32_t{channels} * SampleBytes();
    return frame != 0 ? frame : blockAlign;
}

void DecodeWaveFormat(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    ctx.form.wave.formatSeen = true; // too short, but not missing
    if (ReportTooShort(ctx, chunk, WaveFormatSize, "fmt-too-short", "its fixed fields")) return;
    WaveFormat format;
    std::uint16_t tag = body.U16();
    format.formatTag = tag;
    format.channels = body.U16();
    format.sampleRate = body.U32();
    std::uint32_t byteRate = body.U32();
    format.blockAlign = body.U16();
    format.bitsPerSample = body.U16();
    fields.Unsigned("wFormatTag", tag);
    if (std::string_view name = KnownFormatName(tag); !name.empty()) fields.Text("formatName", name);
    fields.Unsigned("nChannels", format.channels);
    fields.Unsigned("nSamplesPerSec", format.sampleRate);
    fields.Unsigned("nAvgBytesPerSec", byteRate);
    fields.Unsigned("nBlockAlign", format.blockAlign);
    fields.Unsigned("wBitsPerSample", format.bitsPerSample);
    std::optional<std::uint16_t> extraSize;
    if (body.Has(2)) {
        extraSize = body.U16();
        fields.Unsigned("cbSize", *extraSize);
        if (tag == FormatExtensible) {
            DecodeExtensible(ctx, chunk, fields, body, *extraSize, format);
        } else if (!format.FramesFromSize()) {
            CheckExtraSize(ctx, chunk, *extraSize, tag);
        }
        // Both ADPCMs give the frames of a block first in their extra bytes.
        if ((tag == FormatMsAdpcm || tag == FormatImaAdpcm) && *extraSize >= 2 && body.Has(2)) {
            format.samplesPerBlock = body.U16();
            fields.Unsigned("wSamplesPerBlock", format.samplesPerBlock);
            CheckAdpcmBlock(ctx, chunk, format);
        }
    } else if (tag == FormatExtensible) {
        DecodeExtensible(ctx, chunk, fields, body, 0, format);
    } else if (tag != FormatPcm && body.Has(1) && chunk.storedSize <= chunk.size) {
        ctx.Report(chunk, Severity::Error, "fmt-extra-size",
                   "fmt" + FormatOf(tag) + " holds " + ByteCount(chunk.size) + ": it ends inside cbSize, after its " +
                       GroupedNumber(WaveFormatSize) + " bytes of fields");
    }
    if (tag == FormatPcm) CheckPcmSize(ctx, chunk, extraSize);
    if (KnownFormatName(tag).empty()) [[unlikely]] CheckDamagedTag(ctx, chunk, format);
    CheckFormat(ctx, chunk, format, byteRate);

    WaveFacts& wave = ctx.form.wave;
    if (wave.dataSize) {
        ctx.Report(chunk, Severity::Error, "fmt-after-data",
                   "fmt follows data (at offset " + GroupedNumber(wave.dataOffset) + "): streaming readers need it first");
    }
    if (!wave.format) {
        wave.format = format;
        wave.formatOffset = chunk.offset;
    }
}

void DecodeFact(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    WaveFacts& wave = ctx.form.wave;
    wave.factSeen = true;
    if (ReportTooShort(ctx, chunk, FactSize, "fact-too-short", "dwSampleLength")) return;
    std::uint32_t frames = body.U32();
    fields.Unsigned("dwSampleLength", frames);
    if (!wave.factFrames) {
        // RF64 and BW64 writers leave 0xFFFFFFFF here and count the frames in ds64.
        wave.factDefers = frames == FactInDs64 && wave.ds64SampleCount;
        wave.factFrames = wave.factDefers ? *wave.ds64SampleCount : frames;
        wave.factOffset = chunk.offset;
    }
}

void DecodeData(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    WaveFacts& wave = ctx.form.wave;
    // Cut short by the end of the file or its parent: the chunk-truncated finding is
    // the cause, a partial block follows from it.
    bool cut = chunk.storedSize > chunk.size && !IsPlaceholderSize(chunk.storedSize);
    if (!wave.dataSize) {
        wave.dataSize = chunk.size;
        wave.dataOffset = chunk.offset;
        if (cut) {
            wave.dataClaimed = chunk.storedSize;
        } else if (chunk.storedSize != chunk.size && IsPlaceholderSize(chunk.storedSize)) {
            wave.dataPlaceholder = chunk.storedSize; // 0 too: the rest of the file
        }
    }
    if (!wave.format || wave.format->BlockSize() == 0) return;
    const WaveFormat& format = *wave.format;
    CheckStreamHeader(ctx, chunk, format);
    std::uint32_t blockSize = format.BlockSize();
    // Other formats count their frames in fact, when it came before.
    std::optional<std::uint64_t> frames = format.FramesFromSize() ? chunk.size / blockSize : wave.CountedFrames();
    if (frames) {
        fields.Unsigned("frames", *frames);
        if (format.sampleRate != 0) {
            fields.Add(Real("duration", static_cast<double>(*frames) / format.sampleRate));
        }
    }
    // Whole in nBlockAlign's blocks where they disagree with the frames:
    // fmt-block-align-mismatch is the cause; an nBlockAlign of 0 is fmt-zero-field's.
    bool partial = format.blockAlign != 0 && chunk.size % blockSize != 0 &&
                   (format.blockAlign == blockSize || chunk.size % format.blockAlign != 0);
    if (format.FramedInBlocks() && !cut && partial) {
        ctx.Report(chunk, Severity::Warning, "data-partial-block",
                   "data holds " + GroupedNumber(chunk.size) + " bytes, not a whole number of " +
                       GroupedNumber(blockSize) + "-byte blocks");
    }
}

std::optional<std::uint32_t> SampleRateOfForm(DecodeContext& ctx, const Chunk& chunk) {
    if (ctx.form.wave.format) return ctx.form.wave.format->sampleRate;
    return ctx.sampleRateAhead(chunk);
}

std::optional<std::uint32_t> SampleRateOfFormat(ByteSource& source, const Chunk& format) {
    BodyReader body = BodyReader::Of(source, format);
    body.Skip(SampleRateOffset);
    if (!body.Has(4)) return std::nullopt;
    return body.U32();
}

} // namespace marlith::structure

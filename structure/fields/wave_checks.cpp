// Checks of a WAVE form that need more than one chunk.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/layouts/riff.h"
#include "core/layouts/wave.h"
#include "core/little_endian.h"
#include "structure/fields/checks.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

// Top-level chunks a WAVE form holds at most once, and how much a repeat matters: a
// second fmt, data or fact leaves readers guessing which describes the audio.
std::optional<Severity> RepeatSeverity(FourCC id) {
    switch (id.Key()) {
    case KeyOf("fmt "):
    case KeyOf("data"):
    case KeyOf("fact"):
        return Severity::Error;
    case KeyOf("bext"):
    case KeyOf("cue "):
    case KeyOf("smpl"):
    case KeyOf("inst"):
    case KeyOf("acid"):
    case KeyOf("cart"):
    case KeyOf("PEAK"):
    case KeyOf("iXML"):
    case KeyOf("axml"):
    case KeyOf("plst"):
        return Severity::Warning;
    default:
        return std::nullopt;
    }
}

// Whether `count` frames agree with integer PCM or IEEE float data: the frames the
// file holds, or those of a streaming writer's placeholder (sox counts them in fact).
// Where the walk cut data short (the file ends inside it, or its size runs past its
// parent), the bytes it took may be fewer than the audio or take in the chunks after
// it: the cut is the cause of any count up to the frames its size claims.
bool FramesAgree(const WaveFacts& wave, std::uint32_t blockSize, std::uint64_t count) {
    if (wave.dataClaimed) return count <= *wave.dataClaimed / blockSize;
    if (count == *wave.dataSize / blockSize) return true;
    return wave.dataPlaceholder && count == *wave.dataPlaceholder / blockSize;
}

// Also in frames of nBlockAlign where it disagrees with the channels and sample size:
// fmt-block-align-mismatch is then the cause.
bool CountAgrees(const WaveFacts& wave, std::uint64_t count) {
    const WaveFormat& format = *wave.format;
    if (FramesAgree(wave, format.BlockSize(), count)) return true;
    return format.blockAlign != 0 && format.blockAlign != format.BlockSize() &&
           FramesAgree(wave, format.blockAlign, count);
}

// ds64's count against ds64's own dataSize: where the walk took data's 32-bit size
// instead, data-size-conflict is the cause.
bool Ds64SizeAgrees(const FormState& form, std::uint32_t blockSize, std::uint64_t count) {
    return form.ds64 != nullptr && form.ds64->dataSize / blockSize == count;
}

std::string HeldFrames(const WaveFacts& wave, std::uint32_t blockSize) {
    std::string held = GroupedNumber(*wave.dataSize / blockSize);
    if (wave.dataClaimed) held += " (its size says " + GroupedNumber(*wave.dataClaimed / blockSize) + ")";
    return held;
}

// A form of frames readers count from data's size, without fact, but with a chunk
// one byte off fact's ID that counts data's frames: a fact whose ID is damaged. Readers
// lose nothing, as they need no fact here.
void ReportFactLookalike(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    for (const WaveFacts::OtherChunk& other : wave.otherChunks) {
        if (!OneByteOff(other.id.Key() ^ FourCC("fact").Key()) || other.size != layouts::wave::FactSize) continue;
        std::array<std::uint8_t, layouts::wave::FactSize> count{};
        if (ctx.source.ReadAt(other.offset + layouts::riff::ChunkHeaderSize, count) < count.size()) continue;
        std::uint32_t frames = LittleU32(count.data());
        if (frames == 0 || !CountAgrees(wave, frames)) continue;
        ctx.ReportAt(other.offset, Severity::Warning, "chunk-id-damaged",
                     "'" + ChunkIdText(other.id) + "' is one byte off 'fact' and counts the " + GroupedNumber(frames) +
                         " frames data holds: the ID is likely damaged (readers need no fact for this format)");
        return;
    }
}

// Integer PCM and IEEE float, whose frames data gives exactly: the counts of fact and
// ds64 must agree with them.
void CheckExactFrames(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    std::uint32_t blockSize = wave.format->BlockSize();
    if (!wave.dataSize || blockSize == 0) return;
    if (!wave.factSeen) ReportFactLookalike(ctx);
    // A fact of 0xFFFFFFFF stands for ds64's count, checked at ds64.
    if (wave.factFrames && !wave.factDefers && !CountAgrees(wave, *wave.factFrames)) {
        ctx.ReportAt(wave.factOffset, Severity::Warning, "fact-frames-mismatch",
                     "fact counts " + GroupedNumber(*wave.factFrames) + " frames, data holds " +
                         HeldFrames(wave, blockSize));
    }
    // 0 counts nothing: a streaming writer's ds64 (ffmpeg to a pipe), or one that keeps no count.
    std::optional<std::uint64_t> count = wave.ds64SampleCount;
    if (count && *count != 0 && !CountAgrees(wave, *count) && !Ds64SizeAgrees(ctx.form, blockSize, *count)) {
        ctx.ReportAt(Ds64Offset, Severity::Warning, "ds64-frames-mismatch",
                     "ds64's sampleCount is " + GroupedNumber(*count) + " frames, data holds " +
                         HeldFrames(wave, blockSize));
    }
}

// The bounds ADPCM blocks set on fact's count, where there are fact and data of
// sizes the file gives.
std::optional<WaveFormat::FrameBounds> AdpcmBounds(const WaveFacts& wave) {
    if (!wave.factFrames || !wave.dataSize || wave.dataPlaceholder) return std::nullopt;
    return wave.format->BlockFrames(wave.dataClaimed.value_or(*wave.dataSize));
}

// The chunk that is the fmt, fact or data the form lacks, its ID damaged, and what
// tells it.
struct Lookalike {
    const WaveFacts::OtherChunk* chunk = nullptr;
    std::string why;
};

void ReportLookalike(DecodeContext& ctx, const Lookalike& lookalike, FourCC known) {
    if (!lookalike.chunk) return;
    std::string name = ChunkIdText(known);
    ctx.ReportAt(lookalike.chunk->offset, Severity::Error, "chunk-id-damaged",
                 "'" + ChunkIdText(lookalike.chunk->id) + "' " + lookalike.why + ", and the form has no '" + name +
                     "' chunk: the ID is likely damaged, and readers skip the chunk");
}

// No fact where the format needs one: damage where a chunk's ID is one byte off fact's,
// reported there.
void ReportFactMissing(DecodeContext& ctx, const WaveFormat& format) {
    for (const WaveFacts::OtherChunk& other : ctx.form.wave.otherChunks) {
        if (OneByteOff(other.id.Key() ^ FourCC("fact").Key()) && other.size >= layouts::wave::FactSize) {
            ReportLookalike(ctx, {&other, "is one byte off 'fact'"}, FourCC("fact"));
            return;
        }
    }
    ctx.ReportAt(ctx.form.wave.formatOffset, Severity::Warning, "fact-missing",
                 "format " + GroupedNumber(format.formatTag) + " is compressed, but there is no fact chunk to count its frames");
}

void CheckFrames(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    if (!wave.format || wave.format->tagUnknown) return;
    const WaveFormat& format = *wave.format;
    if (format.FramesFromSize()) {
        CheckExactFrames(ctx);
    } else if (std::optional<WaveFormat::FrameBounds> bounds = AdpcmBounds(wave)) {
        // Microsoft and IMA ADPCM: the blocks bound the frames, those its size claims
        // from above (the file may be cut), those the file holds from below (the size
        // may be wrong).
        std::uint64_t bytes = wave.dataClaimed.value_or(*wave.dataSize);
        std::uint64_t least = wave.format->BlockFrames(*wave.dataSize)->least;
        bounds->least = std::min(bounds->least, least);
        if (*wave.factFrames > bounds->most || *wave.factFrames < bounds->least) {
            std::string held = "none";
            if (bytes > 0) {
                std::string range = bounds->least == bounds->most ? GroupedNumber(bounds->most)
                                                                  : GroupedNumber(bounds->least) + " to " +
                                                                        GroupedNumber(bounds->most);
                held = range + " (" + GroupedNumber(bytes) + " bytes in " + GroupedNumber(format.blockAlign) +
                       "-byte blocks of " + GroupedNumber(format.samplesPerBlock) + " frames)";
            }
            ctx.ReportAt(wave.factOffset, Severity::Warning, "fact-frames-mismatch",
                         "fact counts " + GroupedNumber(*wave.factFrames) + " frames, data holds " + held);
        }
    } else if (!wave.factSeen && wave.dataSize) {
        ReportFactMissing(ctx, format);
    }
}

void CheckPositions(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    std::optional<std::uint64_t> frames = wave.Frames();
    if (frames) {
        for (const WaveFacts::CuePoint& point : wave.cuePoints) {
            if (point.position > *frames) {
                ctx.ReportAt(point.chunkOffset, Severity::Warning, "cue-beyond-end",
                             "cue point " + GroupedNumber(point.id) + " at frame " +
                                 GroupedNumber(point.position) + " lies past the last frame, " + GroupedNumber(*frames));
            } else if (point.playPosition > *frames) {
                ctx.ReportAt(point.chunkOffset, Severity::Warning, "cue-beyond-end",
                             "cue point " + GroupedNumber(point.id) + " has dwPosition " +
                                 GroupedNumber(point.playPosition) + ", past the last frame, " + GroupedNumber(*frames) +
                                 " (its dwSampleOffset " + GroupedNumber(point.position) + " is within)");
            }
        }
        for (const WaveFacts::Loop& loop : wave.loops) {
            if (loop.end >= *frames || loop.start > loop.end) {
                ctx.ReportAt(loop.chunkOffset, Severity::Error, "smpl-loop-beyond-end",
                             "loop " + GroupedNumber(loop.id) + " from frame " + GroupedNumber(loop.start) +
                                 " to " + GroupedNumber(loop.end) + " does not lie within the " + GroupedNumber(*frames) +
                                 " frames of data");
            }
        }
    }
    for (const WaveFacts::Label& label : wave.labels) {
        const WaveFacts::CuePoint* point = wave.FindCue(label.cueId);
        if (!point) {
            ctx.ReportAt(label.chunkOffset, Severity::Warning, "label-without-cue",
                         ChunkIdText(label.id) + " names cue point " + GroupedNumber(label.cueId) +
                             ", which the cue chunk does not hold");
        } else if (frames && label.sampleLength > 0 && label.sampleLength > *frames - std::min(*frames, point->position)) {
            ctx.ReportAt(label.chunkOffset, Severity::Warning, "ltxt-beyond-end",
                         "ltxt of cue point " + GroupedNumber(label.cueId) + " runs " +
                             GroupedNumber(label.sampleLength) + " frames from frame " + GroupedNumber(point->position) +
                             ", past the last frame, " + GroupedNumber(*frames));
        }
    }
}

// A fmt holds 14 bytes (WAVEFORMAT) at least; one of more than this is no fmt.
constexpr std::uint64_t LargestFormat = 1024;
// How many chunks of other IDs are kept to look among for a damaged fmt or data.
constexpr std::size_t MostOtherChunks = 64;

// The first chunk whose ID is one byte off fmt's, with a fmt's size, or that holds a
// fmt's fields.
Lookalike FindFormat(DecodeContext& ctx) {
    for (const WaveFacts::OtherChunk& other : ctx.form.wave.otherChunks) {
        if (OneByteOff(other.id.Key() ^ FourCC("fmt ").Key()) && other.size >= 14 && other.size <= LargestFormat) {
            return {&other, "is one byte off 'fmt '"};
        }
        if (FormatShaped(ctx.source, other.offset + 8, other.size)) {
            return {&other, "holds the fields of a whole 'fmt '"};
        }
    }
    return {};
}

// The first chunk whose ID is one byte off data's; else, with a fmt of blocks, the
// largest whose size, as stored, is a whole number of them and most of the form.
Lookalike FindData(DecodeContext& ctx, const Chunk& form) {
    const WaveFacts& wave = ctx.form.wave;
    for (const WaveFacts::OtherChunk& other : wave.otherChunks) {
        if (OneByteOff(other.id.Key() ^ FourCC("data").Key())) return {&other, "is one byte off 'data'"};
    }
    if (!wave.format || !wave.format->FramedInBlocks() || wave.format->BlockSize() == 0) return {};
    std::uint32_t block = wave.format->BlockSize();
    const WaveFacts::OtherChunk* largest = nullptr;
    for (const WaveFacts::OtherChunk& other : wave.otherChunks) {
        bool wholeBlocks = other.sizeAsStored && other.size % block == 0 && other.size >= block;
        // A fmt by its fields is no audio, however small the form.
        if (wholeBlocks && 2 * other.size >= form.size && (!largest || other.size > largest->size) &&
            !FormatShaped(ctx.source, other.offset + 8, other.size)) {
            largest = &other;
        }
    }
    if (!largest) return {};
    return {largest, "holds " + ByteCount(largest->size) + ", a whole number of fmt's " + GroupedNumber(block) +
                         "-byte blocks and most of the form"};
}

// A chunk one byte off the ID of a metadata chunk the form lacks, shaped as one: its ID
// damaged. Readers lose the metadata, not the audio.
void ReportMetadataLookalikes(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    for (const WaveFacts::OtherChunk& other : wave.otherChunks) {
        if (!other.sizeAsStored) continue;
        std::optional<FourCC> meant =
            MetadataIdMeant(ctx.source, other.offset + layouts::riff::ChunkHeaderSize, other.id, other.size);
        auto seen = [&meant](const auto& once) { return once.first == *meant; };
        if (!meant || std::any_of(wave.seenOnce.begin(), wave.seenOnce.end(), seen)) continue;
        std::string name = ChunkIdText(*meant);
        ctx.ReportAt(other.offset, Severity::Warning, "chunk-id-damaged",
                     "'" + ChunkIdText(other.id) + "' is one byte off '" + name + "' and is shaped as one, and the " +
                         "form has no '" + name + "' chunk: the ID is likely damaged, and readers skip its metadata");
    }
}

} // namespace

void NoteWaveOnceOnly(DecodeContext& ctx, const Chunk& chunk) {
    std::optional<Severity> severity = RepeatSeverity(chunk.id);
    if (!severity) {
        std::vector<WaveFacts::OtherChunk>& others = ctx.form.wave.otherChunks;
        if (others.size() < MostOtherChunks) {
            others.push_back({chunk.id, chunk.offset, chunk.size, chunk.size == chunk.storedSize});
        }
        return;
    }
    for (const auto& [id, offset] : ctx.form.wave.seenOnce) {
        if (id == chunk.id) {
            ctx.Report(chunk, *severity, "chunk-repeated",
                       ChunkIdText(chunk.id) + " appears again; the first is at offset " + GroupedNumber(offset));
            return;
        }
    }
    ctx.form.wave.seenOnce.emplace_back(chunk.id, chunk.offset);
}

void FinishWave(DecodeContext& ctx, Chunk& form) {
    const WaveFacts& wave = ctx.form.wave;
    if (!wave.formatSeen) {
        ctx.Report(form, Severity::Error, "wave-no-fmt", "the WAVE form has no fmt chunk");
        ReportLookalike(ctx, FindFormat(ctx), FourCC("fmt "));
    }
    if (!wave.dataSize) {
        ctx.Report(form, Severity::Error, "wave-no-data", "the WAVE form has no data chunk");
        ReportLookalike(ctx, FindData(ctx, form), FourCC("data"));
    }
    ReportMetadataLookalikes(ctx);
    CheckFrames(ctx);
    CheckPositions(ctx);
}

} // namespace marlith::structure

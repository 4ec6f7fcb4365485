// Checks of a WAVE form that need more than one chunk.
#include <optional>

#include "structure/fields/checks.h"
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

// The most frames an ADPCM data chunk of `bytes` holds: every block, the last one
// partial, full of frames.
std::uint64_t MostAdpcmFrames(const WaveFormat& format, std::uint64_t bytes) {
    std::uint64_t blocks = (bytes + format.blockAlign - 1) / format.blockAlign;
    return blocks * format.samplesPerBlock;
}

void CheckFrames(DecodeContext& ctx) {
    const WaveFacts& wave = ctx.form.wave;
    if (!wave.format) return;
    const WaveFormat& format = *wave.format;
    if (format.Uncompressed()) {
        if (wave.factFrames && wave.dataSize && format.blockAlign != 0) {
            // A data chunk cut short is checked as written (its claimed size); a
            // streaming writer's fact may hold its data placeholder in frames (sox).
            std::uint64_t held = wave.Frames().value_or(0);
            bool placeholder = wave.dataPlaceholder && *wave.factFrames == *wave.dataPlaceholder / format.blockAlign;
            if (*wave.factFrames != held && !placeholder) {
                ctx.ReportAt(wave.factOffset, Severity::Warning, "fact-frames-mismatch",
                             "fact counts " + GroupedNumber(*wave.factFrames) + " frames, data holds " +
                                 GroupedNumber(held));
            }
        }
    } else if (wave.factFrames && wave.dataSize && format.samplesPerBlock != 0 && format.blockAlign != 0 &&
               !wave.dataPlaceholder) {
        // Microsoft and IMA ADPCM: the blocks bound the frames.
        std::uint64_t bytes = wave.dataClaimed.value_or(*wave.dataSize);
        std::uint64_t most = MostAdpcmFrames(format, bytes);
        if (*wave.factFrames > most || (*wave.factFrames == 0 && bytes > 0)) {
            ctx.ReportAt(wave.factOffset, Severity::Warning, "fact-frames-mismatch",
                         "fact counts " + GroupedNumber(*wave.factFrames) + " frames, data holds " +
                             (bytes > 0 ? "at most " + GroupedNumber(most) + " (" + GroupedNumber(bytes) + " bytes in " +
                                              GroupedNumber(format.blockAlign) + "-byte blocks of " +
                                              GroupedNumber(format.samplesPerBlock) + " frames)"
                                        : std::string("none")));
        }
    } else if (!wave.factFrames && wave.dataSize) {
        ctx.ReportAt(wave.formatOffset, Severity::Warning, "fact-missing",
                     "format " + GroupedNumber(format.formatTag) +
                         " is compressed, but there is no fact chunk to count its frames");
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

} // namespace

void NoteWaveOnceOnly(DecodeContext& ctx, const Chunk& chunk) {
    std::optional<Severity> severity = RepeatSeverity(chunk.id);
    if (!severity) return;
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
    if (!wave.format) ctx.Report(form, Severity::Error, "wave-no-fmt", "the WAVE form has no fmt chunk");
    if (!wave.dataSize) ctx.Report(form, Severity::Error, "wave-no-data", "the WAVE form has no data chunk");
    CheckFrames(ctx);
    CheckPositions(ctx);
}

} // namespace marlith::structure

// The walk over a RIFF file's tree of chunks, and the table that picks the decoder
// of each chunk body.
#include "report/walk.h"

#include <utility>
#include <vector>

#include "report/decoders/dls/dls_chunks.h"
#include "report/decoders/soundfont/soundfont_chunks.h"
#include "report/decoders/wave/wave_chunks.h"
#include "report/guid_line.h"
#include "report/header_lines.h"
#include "report/preview.h"

namespace marlith {

namespace {

constexpr FourCC RiffId = "RIFF";
constexpr FourCC ListId = "LIST";
constexpr FourCC KeyGroupId = "kgrp";
constexpr FourCC WaveForm = "WAVE";

// A "LIST" reads one header past its end when 4 to 7 bytes are spare there, since its
// size counts its type. When that header is itself a container, it walks on over the
// chunks its parent walks next, so a file made of such lists is walked a number of
// times that doubles with each one. A sound walk, even of a damaged file, reads far
// fewer headers than this per byte of the file; a walk that gets here ends, as at a
// fault.
constexpr std::int64_t MaxHeadersPerByte = 4;

// The dispatch table: the decoder of each chunk body, by ID. "LIST" and "kgrp" never
// get here. An empty row shows the header line alone and reads nothing of the body;
// IDs without a row are previewed.
void DecodeBody(WalkContext& ctx, FourCC id, std::int32_t size, FourCC parentType) {
    switch (id.Key()) {
    case KeyOf("art1"): break;
    case KeyOf("art2"): break;
    case KeyOf("colh"): ShowCollectionHeader(ctx); break;
    case KeyOf("cue "): ShowCuePoints(ctx); break;
    case KeyOf("data"): break;
    case KeyOf("DISP"): ShowDisplayObject(ctx, size); break;
    case KeyOf("dlid"): GuidLine(ctx); break;
    case KeyOf("fact"): ShowSampleCount(ctx); break;
    case KeyOf("fmt "): ShowFormat(ctx, size); break;
    case KeyOf("ifil"): ShowSoundFontVersion(ctx); break;
    case KeyOf("insh"): ShowInstrumentHeader(ctx); break;
    case KeyOf("inst"): if (parentType == WaveForm) ShowWaveInstrument(ctx); break;
    case KeyOf("iver"): ShowSoundFontVersion(ctx); break;
    case KeyOf("labl"): ShowLabel(ctx, size); break;
    case KeyOf("ltxt"): ShowLabeledText(ctx, size); break;
    case KeyOf("note"): ShowLabel(ctx, size); break;
    case KeyOf("PEAK"): ShowPeak(ctx, size); break;
    case KeyOf("phdr"): ShowPresetHeaders(ctx, size); break;
    case KeyOf("plst"): ShowPlaylist(ctx); break;
    case KeyOf("ptbl"): ShowPoolTable(ctx); break;
    case KeyOf("rgnh"): ShowRegionHeader(ctx); break;
    case KeyOf("shdr"): ShowSampleHeaders(ctx, size); break;
    case KeyOf("smpl"): if (parentType == WaveForm) ShowSampler(ctx); break;
    case KeyOf("vers"): ShowDlsVersion(ctx); break;
    case KeyOf("wlnk"): ShowWaveLink(ctx); break;
    case KeyOf("wsmp"): ShowWaveSample(ctx); break;
    default: PreviewBytes(ctx, size); break;
    }
}

// n + 1 for a positive odd n, otherwise n: a negative odd size is not rounded.
constexpr std::int64_t PadToEven(std::int64_t n) { return n > 0 && n % 2 == 1 ? n + 1 : n; }

// One container whose children are being walked.
struct OpenList {
    std::int64_t remaining;
    std::int64_t next;
    std::int64_t end;
    FourCC type;
    bool stopped = false; // a child of Size -8 or less would never move the walk on
};

void NoteInCaption(WalkContext& ctx, std::string_view note) {
    if (ctx.window.AppendToCaption) ctx.window.AppendToCaption(note);
}

void ShowReportSoFar(WalkContext& ctx) {
    if (ctx.window.ShowReportSoFar) ctx.window.ShowReportSoFar(ctx.report.ReportText);
}

// Writes the header line and the body of one chunk that is not a container.
void ShowChunk(WalkContext& ctx, FourCC id, std::int32_t size, FourCC parentType) {
    ChunkHeaderLine(ctx.report, id, size, parentType);
    ++ctx.report.IndentLevel;
    DecodeBody(ctx, id, size, parentType);
    --ctx.report.IndentLevel;
}

// Writes the container's line and starts walking its children, which begin at the
// read position.
void EnterList(WalkContext& ctx, std::vector<OpenList>& lists, FourCC id, std::int32_t size, FourCC type) {
    std::int64_t start = ctx.file.Tell();
    std::int64_t remaining = PadToEven(size);
    ListHeaderLine(ctx.report, id, size, type);
    ++ctx.report.IndentLevel;
    lists.push_back({remaining, start, start + remaining, type});
}

void LeaveList(WalkContext& ctx, std::vector<OpenList>& lists) {
    --ctx.report.IndentLevel;
    ctx.file.MoveTo(lists.back().end);
    lists.pop_back();
}

// Walks the children of a container whose header (and type) have been read. Nested
// containers are kept on an explicit stack rather than by recursion, so that a
// hostile file nested a million deep cannot overflow the call stack.
void WalkList(WalkContext& ctx, FourCC id, std::int32_t size, FourCC type) {
    std::vector<OpenList> lists;
    EnterList(ctx, lists, id, size, type);
    std::int64_t headersLeft = MaxHeadersPerByte * ctx.file.Length();
    while (true) {
        OpenList& list = lists.back();
        // The walk goes no further than the end of the file: past it every header
        // would read as zeros and a damaged size could keep it there for ages.
        if (list.stopped || list.remaining <= 7 || list.next >= ctx.file.Length()) {
            LeaveList(ctx, lists);
            if (lists.empty()) return;
        } else {
            if (--headersLeft < 0) throw WalkFault{};
            ChunkHeader child = ctx.file.ReadChunkHeader();
            std::int64_t step = 8 + PadToEven(child.size);
            list.next += step;
            list.remaining -= step;
            list.stopped = child.size <= -8;
            if (child.id == ListId) {
                FourCC listType = ctx.file.ReadId();
                EnterList(ctx, lists, child.id, child.size, listType);
                continue;
            }
            if (child.id == KeyGroupId) {
                EnterList(ctx, lists, child.id, child.size, KeyGroupId);
                continue;
            }
            ShowChunk(ctx, child.id, child.size, list.type);
        }
        // A child, leaf or container, is complete: show it, then go to the next.
        ShowReportSoFar(ctx);
        const OpenList& parent = lists.back();
        if (!parent.stopped) ctx.file.MoveTo(parent.next);
    }
}

// Sets up the report for one walk: its lines go to the caller's sink, and it may
// grow by the limit of a file of this length.
void StartReport(WalkContext& ctx, std::int64_t fileLength) {
    Report& report = ctx.report;
    report.IndentLevel = 0;
    report.lineStart = report.ReportText.size();
    report.room = std::min(MaxReportBytesPerFileByte * fileLength + ReportAllowance, ctx.maxReportBytes);
    report.sink = ctx.lineSink ? &ctx.lineSink : nullptr;
    report.keepText = ctx.keepReportText;
}

// Reads the RIFF header of the open file and walks the form; closes the file.
WalkOutcome WalkOpenFile(WalkContext& ctx) {
    WalkOutcome outcome;
    RiffFile& file = ctx.file;
    StartReport(ctx, file.Length());
    ChunkHeader riff = file.ReadChunkHeader();
    if (riff.id != RiffId) {
        NoteInCaption(ctx, NotRiffNote);
        file.Close();
        outcome.header = RiffHeader::NotRiff;
        return outcome;
    }
    std::int32_t size = riff.size;
    if (size < 1 || size > file.Length() - 8) {
        NoteInCaption(ctx, LengthErrorNote);
        outcome.header = RiffHeader::LengthError;
        // A file of 12 bytes or less keeps the size it declares.
        if (file.Length() > 12) size = static_cast<std::int32_t>(file.Length() - 8);
    }
    FourCC form = file.ReadId();
    try {
        WalkList(ctx, RiffId, size, form);
    } catch (const WalkFault&) {
        // The walk ends here; what was appended stays.
    } catch (const ReportFull&) {
        // Only complete lines stay: nothing of the one that did not fit.
        ctx.report.ReportText.resize(ctx.report.lineStart);
        outcome.reportTooLarge = true;
    }
    FlushPartialLine(ctx.report);
    if (outcome.reportTooLarge) NoteInCaption(ctx, TooLargeNote);
    file.Close();
    return outcome;
}

} // namespace

WalkOutcome ReadRiffFile(WalkContext& ctx, const std::filesystem::path& path) {
    OpenFailure failure;
    if (!ctx.file.Open(path, failure)) {
        ctx.report.IndentLevel = 0;
        NoteInCaption(ctx, NotRiffNote);
        return {RiffHeader::NotRiff, false, std::move(failure)};
    }
    return WalkOpenFile(ctx);
}

WalkOutcome ReadRiffBytes(WalkContext& ctx, std::span<const std::uint8_t> bytes) {
    ctx.file.OpenMemory(bytes);
    return WalkOpenFile(ctx);
}

} // namespace marlith

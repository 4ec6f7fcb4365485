// The walk over a RIFF file's tree of chunks, and the table that picks the decoder
// of each chunk body.
#include "report/walk.h"

#include <algorithm>
#include <vector>

#include "decoders/dls/dls_chunks.h"
#include "decoders/soundfont/soundfont_chunks.h"
#include "decoders/wave/cue_points.h"
#include "decoders/wave/display_object.h"
#include "decoders/wave/format.h"
#include "decoders/wave/instrument.h"
#include "decoders/wave/labels.h"
#include "decoders/wave/peak.h"
#include "decoders/wave/playlist.h"
#include "decoders/wave/sample_count.h"
#include "decoders/wave/sampler.h"
#include "report/guid_line.h"
#include "report/header_lines.h"
#include "report/preview.h"

namespace marlith {

namespace {

constexpr FourCC RiffId = MakeId("RIFF");
constexpr FourCC ListId = MakeId("LIST");
constexpr FourCC KeyGroupId = MakeId("kgrp");
constexpr FourCC WaveForm = MakeId("WAVE");

// A "LIST" reads one header past its end when 4 to 7 bytes are spare there, since its
// size counts its type. When that header is itself a container, it walks on over the
// chunks its parent walks next, so a file made of such lists is walked a number of
// times that doubles with each one. A sound walk, even of a damaged file, reads far
// fewer headers than this per byte of the file; a walk that gets here ends, as at a
// fault.
constexpr std::int64_t MaxHeadersPerByte = 4;

// Every decoder starts at the first byte of the body; those that need the declared
// size get it, the others ignore it.
using Decoder = void (*)(WalkContext& ctx, std::int32_t size);

struct DispatchRow {
    FourCC id;
    Decoder decode;          // null: the header line alone, nothing of the body is read
    bool onlyInWave = false; // in any other container: the header line alone
};

// IDs without a row are previewed. "LIST" and "kgrp" never get here.
constexpr DispatchRow DispatchTable[] = {
    {MakeId("art1"), nullptr},
    {MakeId("art2"), nullptr},
    {MakeId("colh"), [](WalkContext& ctx, std::int32_t) { ShowCollectionHeader(ctx); }},
    {MakeId("cue "), [](WalkContext& ctx, std::int32_t) { ShowCuePoints(ctx); }},
    {MakeId("data"), nullptr},
    {MakeId("DISP"), ShowDisplayObject},
    {MakeId("dlid"), [](WalkContext& ctx, std::int32_t) { GuidLine(ctx); }},
    {MakeId("fact"), [](WalkContext& ctx, std::int32_t) { ShowSampleCount(ctx); }},
    {MakeId("fmt "), ShowFormat},
    {MakeId("ifil"), [](WalkContext& ctx, std::int32_t) { ShowSoundFontVersion(ctx); }},
    {MakeId("insh"), [](WalkContext& ctx, std::int32_t) { ShowInstrumentHeader(ctx); }},
    {MakeId("inst"), [](WalkContext& ctx, std::int32_t) { ShowWaveInstrument(ctx); }, true},
    {MakeId("iver"), [](WalkContext& ctx, std::int32_t) { ShowSoundFontVersion(ctx); }},
    {MakeId("labl"), ShowLabel},
    {MakeId("ltxt"), ShowLabeledText},
    {MakeId("note"), ShowLabel},
    {MakeId("PEAK"), ShowPeak},
    {MakeId("phdr"), ShowPresetHeaders},
    {MakeId("plst"), [](WalkContext& ctx, std::int32_t) { ShowPlaylist(ctx); }},
    {MakeId("ptbl"), [](WalkContext& ctx, std::int32_t) { ShowPoolTable(ctx); }},
    {MakeId("rgnh"), [](WalkContext& ctx, std::int32_t) { ShowRegionHeader(ctx); }},
    {MakeId("shdr"), ShowSampleHeaders},
    {MakeId("smpl"), [](WalkContext& ctx, std::int32_t) { ShowSampler(ctx); }, true},
    {MakeId("vers"), [](WalkContext& ctx, std::int32_t) { ShowDlsVersion(ctx); }},
    {MakeId("wlnk"), [](WalkContext& ctx, std::int32_t) { ShowWaveLink(ctx); }},
    {MakeId("wsmp"), [](WalkContext& ctx, std::int32_t) { ShowWaveSample(ctx); }},
};

const DispatchRow* FindDecoder(FourCC id) {
    auto found = std::find_if(std::begin(DispatchTable), std::end(DispatchTable),
                              [&](const DispatchRow& row) { return SameId(row.id, id); });
    return found == std::end(DispatchTable) ? nullptr : found;
}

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

// Writes the container's line and starts walking its children, which begin at the
// read position.
void EnterList(WalkContext& ctx, std::vector<OpenList>& lists, FourCC id, std::int32_t size,
               FourCC type) {
    std::int64_t start = Tell(ctx.file);
    std::int64_t remaining = PadToEven(size);
    ListHeaderLine(ctx.report, id, size, type);
    ++ctx.report.IndentLevel;
    lists.push_back({remaining, start, start + remaining, type});
}

void LeaveList(WalkContext& ctx, std::vector<OpenList>& lists) {
    --ctx.report.IndentLevel;
    MoveTo(ctx.file, lists.back().end);
    lists.pop_back();
}

// Reads the RIFF header of the open file and walks the form; closes the file.
void WalkOpenFile(WalkContext& ctx) {
    RiffFile& file = ctx.file;
    ChunkHeader riff = ReadChunkHeader(file);
    if (!SameId(riff.id, RiffId)) {
        NoteInCaption(ctx, NotRiffNote);
        CloseFile(file);
        return;
    }
    std::int32_t size = riff.size;
    if (size < 1 || size > file.length - 8) {
        NoteInCaption(ctx, LengthErrorNote);
        // A file of 12 bytes or less keeps the size it declares.
        if (file.length > 12) size = static_cast<std::int32_t>(file.length - 8);
    }
    FourCC form = ReadId(file);
    try {
        WalkList(ctx, RiffId, size, form);
    } catch (const WalkFault&) {
        // The walk ends here; what was appended stays.
    }
    CloseFile(file);
}

} // namespace

void ReadRiffFile(WalkContext& ctx, const std::filesystem::path& path) {
    ctx.report.IndentLevel = 0;
    ctx.openError.clear();
    if (!OpenFile(ctx.file, path, ctx.openError)) {
        NoteInCaption(ctx, NotRiffNote);
        return;
    }
    WalkOpenFile(ctx);
}

void ReadRiffBytes(WalkContext& ctx, std::span<const std::uint8_t> bytes) {
    ctx.report.IndentLevel = 0;
    ctx.openError.clear();
    OpenMemory(ctx.file, bytes);
    WalkOpenFile(ctx);
}

// Nested containers are kept on an explicit stack rather than by recursion, so
// that a hostile file nested a million deep cannot overflow the call stack.
void WalkList(WalkContext& ctx, FourCC id, std::int32_t size, FourCC type) {
    std::vector<OpenList> lists;
    EnterList(ctx, lists, id, size, type);
    std::int64_t headersLeft = MaxHeadersPerByte * ctx.file.length;
    while (true) {
        OpenList& list = lists.back();
        // The walk goes no further than the end of the file: past it every header
        // would read as zeros and a damaged size could keep it there for ages.
        if (list.stopped || list.remaining <= 7 || list.next >= ctx.file.length) {
            LeaveList(ctx, lists);
            if (lists.empty()) return;
        } else {
            if (--headersLeft < 0) throw WalkFault{};
            ChunkHeader child = ReadChunkHeader(ctx.file);
            std::int64_t step = 8 + PadToEven(child.size);
            list.next += step;
            list.remaining -= step;
            list.stopped = child.size <= -8;
            if (SameId(child.id, ListId)) {
                FourCC listType = ReadId(ctx.file);
                EnterList(ctx, lists, child.id, child.size, listType);
                continue;
            }
            if (SameId(child.id, KeyGroupId)) {
                EnterList(ctx, lists, child.id, child.size, KeyGroupId);
                continue;
            }
            ShowChunk(ctx, child.id, child.size, list.type);
        }
        // A child, leaf or container, is complete: show it, then go to the next.
        ShowReportSoFar(ctx);
        const OpenList& parent = lists.back();
        if (!parent.stopped) MoveTo(ctx.file, parent.next);
    }
}

void ShowChunk(WalkContext& ctx, FourCC id, std::int32_t size, FourCC parentType) {
    ChunkHeaderLine(ctx.report, id, size, parentType);
    ++ctx.report.IndentLevel;
    const DispatchRow* row = FindDecoder(id);
    if (!row) {
        PreviewBytes(ctx, size);
    } else if (row->decode && (!row->onlyInWave || SameId(parentType, WaveForm))) {
        row->decode(ctx, size);
    }
    --ctx.report.IndentLevel;
}

} // namespace marlith

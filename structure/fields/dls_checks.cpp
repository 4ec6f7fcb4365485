// Counts and checks of a DLS collection that follow its lists: instruments in lins,
// regions in each instrument, waves in the pool, and the links between them.
#include <algorithm>
#include <string>
#include <vector>

#include "core/layouts/riff.h"
#include "structure/fields/checks.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::riff::ChunkHeaderSize;
using layouts::riff::TypeSize;

bool IsRegion(FourCC type) { return type == FourCC("rgn ") || type == FourCC("rgn2"); }

void CheckPool(DecodeContext& ctx) {
    const DlsFacts& dls = ctx.form.dls;
    if (!dls.poolTableOffset) return;
    if (dls.wavePoolOffset && dls.poolOffsets.size() != dls.waveOffsets.size()) {
        ctx.ReportAt(*dls.poolTableOffset, Severity::Error, "dls-pool-count-mismatch",
                     "ptbl holds " + GroupedNumber(dls.poolOffsets.size()) + " entries, wvpl holds " +
                         GroupedNumber(dls.waveOffsets.size()) + " waves");
    }
    if (dls.wavePoolOffset) {
        for (std::size_t i = 0; i < dls.poolOffsets.size(); ++i) {
            // The waves were met in file order, so their offsets ascend.
            if (std::binary_search(dls.waveOffsets.begin(), dls.waveOffsets.end(), dls.poolOffsets[i])) continue;
            ctx.ReportAt(*dls.poolTableOffset, Severity::Error, "dls-pool-offset-not-wave",
                         "ptbl entry " + GroupedNumber(i) + " points to offset " +
                             GroupedNumber(dls.poolOffsets[i]) + " of wvpl, where no wave starts");
        }
    }
    for (const DlsFacts::WaveLink& link : dls.waveLinks) {
        if (link.tableIndex >= dls.poolOffsets.size()) {
            ctx.ReportAt(link.chunkOffset, Severity::Error, "dls-wave-link-past-pool",
                         "wlnk's ulTableIndex " + GroupedNumber(link.tableIndex) + " lies past ptbl's " +
                             GroupedNumber(dls.poolOffsets.size()) + " entries");
        }
    }
}

// The chunks every collection holds: its header, its instruments, the pool table and
// the wave pool. Not where the file ends inside the form, nor where the walk found the
// form's chunks damaged: that damage is the cause, reported where it is.
void CheckCompleteness(DecodeContext& ctx, const Chunk& form) {
    const DlsFacts& dls = ctx.form.dls;
    if (!dls.formChunks.Fill(form)) return;
    std::vector<std::string> missing;
    FourCC lastMissing;
    auto need = [&](bool seen, const char* name, FourCC id) {
        if (seen) return;
        missing.emplace_back(name);
        lastMissing = id;
    };
    need(dls.headerSeen, "colh", FourCC("colh"));
    need(dls.instrumentListSeen, "LIST 'lins'", FourCC("LIST"));
    need(dls.poolTableSeen, "ptbl", FourCC("ptbl"));
    need(dls.wavePoolOffset.has_value(), "LIST 'wvpl'", FourCC("LIST"));
    ReportMissing(ctx, form.offset, Severity::Error, "dls-chunk-missing", "the DLS collection has no ", missing,
                  lastMissing, dls.formChunks, "readers refuse the collection or lose its instruments");
}

// A wave of the pool without fmt or data: readers cannot play its sample. Not where
// its chunks do not fill it: the damage there is the cause.
void CheckWave(DecodeContext& ctx, const Chunk& wave) {
    const DlsFacts& dls = ctx.form.dls;
    if (!dls.waveChunks.Fill(wave)) return;
    std::vector<std::string> missing;
    FourCC lastMissing;
    if (!dls.waveFormatSeen) {
        missing.emplace_back("fmt");
        lastMissing = FourCC("fmt ");
    }
    if (!dls.waveDataSeen) {
        missing.emplace_back("data");
        lastMissing = FourCC("data");
    }
    ReportMissing(ctx, wave.offset, Severity::Error, "dls-chunk-missing", "the wave has no ", missing, lastMissing,
                  dls.waveChunks, "readers cannot play its sample");
}

// An instrument without insh, which gives its bank and program: readers cannot
// place it. A region without rgnh (its keys) or wlnk (its wave): readers cannot play
// it. Not where their chunks do not fill them: the damage there is the cause.
void CheckInstrument(DecodeContext& ctx, const Chunk& instrument) {
    const DlsFacts& dls = ctx.form.dls;
    if (dls.instrumentHeaderSeen || !dls.instrumentChunks.Fill(instrument)) return;
    ReportMissing(ctx, instrument.offset, Severity::Error, "dls-chunk-missing", "the instrument has no ", {"insh"},
                  FourCC("insh"), dls.instrumentChunks, "readers cannot give it a bank and program");
}

void CheckRegion(DecodeContext& ctx, const Chunk& region) {
    const DlsFacts& dls = ctx.form.dls;
    if (!dls.regionChunks.Fill(region)) return;
    std::vector<std::string> missing;
    FourCC lastMissing;
    if (!dls.regionHeaderSeen) {
        missing.emplace_back("rgnh");
        lastMissing = FourCC("rgnh");
    }
    if (!dls.waveLinkSeen) {
        missing.emplace_back("wlnk");
        lastMissing = FourCC("wlnk");
    }
    ReportMissing(ctx, region.offset, Severity::Error, "dls-chunk-missing", "the region has no ", missing, lastMissing,
                  dls.regionChunks, "readers cannot play it");
}

} // namespace

void NoteDlsListLeaf(DecodeContext& ctx, const Chunk& chunk) {
    DlsFacts& dls = ctx.form.dls;
    bool anywhere = chunk.id == FourCC("dlid") || chunk.id == FourCC("cdl ");
    if (ctx.parentType == FourCC("wave")) {
        bool known = anywhere || chunk.id == FourCC("fmt ") || chunk.id == FourCC("data") ||
                     chunk.id == FourCC("wsmp") || chunk.id == FourCC("guid");
        dls.waveChunks.Add(chunk, known);
        if (chunk.id == FourCC("fmt ")) dls.waveFormatSeen = true;
        if (chunk.id == FourCC("data")) dls.waveDataSeen = true;
    } else if (ctx.parentType == FourCC("ins ")) {
        dls.instrumentChunks.Add(chunk, anywhere || chunk.id == FourCC("insh"));
        if (chunk.id == FourCC("insh")) dls.instrumentHeaderSeen = true;
    } else if (IsRegion(ctx.parentType)) {
        bool known = anywhere || chunk.id == FourCC("rgnh") || chunk.id == FourCC("wlnk") || chunk.id == FourCC("wsmp");
        dls.regionChunks.Add(chunk, known);
        if (chunk.id == FourCC("rgnh")) dls.regionHeaderSeen = true;
        if (chunk.id == FourCC("wlnk")) dls.waveLinkSeen = true;
    }
}

void NoteDlsLeaf(DecodeContext& ctx, const Chunk& chunk) {
    DlsFacts& dls = ctx.form.dls;
    bool known = chunk.id == FourCC("colh") || chunk.id == FourCC("ptbl") || chunk.id == FourCC("vers") ||
                 chunk.id == FourCC("dlid") || chunk.id == FourCC("cdl ");
    dls.formChunks.Add(chunk, known);
    if (chunk.id == FourCC("colh")) dls.headerSeen = true;
    if (chunk.id == FourCC("ptbl")) dls.poolTableSeen = true;
}

void EnterDls(DecodeContext& ctx, const Chunk& container) {
    DlsFacts& dls = ctx.form.dls;
    if (ctx.parentType == FourCC("DLS ")) {
        dls.formChunks.Add(container, true);
        if (container.type == FourCC("lins")) dls.instrumentListSeen = true;
    }
    if (ctx.parentType == FourCC("ins ")) dls.instrumentChunks.Add(container, true);
    if (IsRegion(ctx.parentType)) dls.regionChunks.Add(container, true);
    if (!container.type) return;
    FourCC type = *container.type;
    if (type == FourCC("ins ")) {
        ++dls.instruments;
        dls.declaredRegions.reset();
        dls.regions = 0;
        dls.instrumentAt = container.offset;
        dls.instrumentChunks = {};
        dls.instrumentHeaderSeen = false;
    } else if (IsRegion(type) && ctx.parentType == FourCC("lrgn")) {
        ++dls.regions;
        ++dls.regionsInCollection;
        dls.regionAt = container.offset;
        dls.regionChunks = {};
        dls.regionHeaderSeen = dls.waveLinkSeen = false;
    } else if (type == FourCC("wvpl") && !dls.wavePoolOffset) {
        dls.wavePoolOffset = container.offset;
        dls.wavePoolDataStart = container.offset + ChunkHeaderSize + TypeSize; // past the list's ID, size and type
    } else if (type == FourCC("wave") && ctx.parentType == FourCC("wvpl") && dls.wavePoolOffset) {
        dls.waveOffsets.push_back(container.offset - dls.wavePoolDataStart);
        dls.waveAt = container.offset;
        dls.waveChunks = {};
        dls.waveFormatSeen = dls.waveDataSeen = false;
    }
    if (ctx.parentType == FourCC("wave")) dls.waveChunks.Add(container, true);
}

void LeaveDls(DecodeContext& ctx, Chunk& container) {
    DlsFacts& dls = ctx.form.dls;
    if (!container.type) return;
    FourCC type = *container.type;
    if (type == FourCC("ins ")) {
        if (container.offset == dls.instrumentAt) CheckInstrument(ctx, container);
        container.fields.push_back(Unsigned("regions", dls.regions));
        if (dls.declaredRegions && *dls.declaredRegions != dls.regions) {
            ctx.ReportAt(dls.inshOffset, Severity::Error, "dls-region-count-mismatch",
                         "insh's cRegions is " + GroupedNumber(*dls.declaredRegions) + ", the instrument holds " +
                             GroupedNumber(dls.regions) + " regions");
        }
    } else if (IsRegion(type) && container.offset == dls.regionAt) {
        CheckRegion(ctx, container);
        dls.regionAt.reset();
    } else if (type == FourCC("lins")) {
        container.fields.push_back(Unsigned("instruments", dls.instruments));
    } else if (type == FourCC("wvpl") && container.offset == dls.wavePoolOffset) {
        container.fields.push_back(Unsigned("waves", dls.waveOffsets.size()));
    } else if (type == FourCC("wave") && container.offset == dls.waveAt) {
        CheckWave(ctx, container);
        dls.waveAt.reset();
    }
}

void FinishDls(DecodeContext& ctx, Chunk& form) {
    CheckCompleteness(ctx, form);
    const DlsFacts& dls = ctx.form.dls;
    if (dls.declaredInstruments && *dls.declaredInstruments != dls.instruments) {
        ctx.ReportAt(dls.colhOffset, Severity::Error, "dls-instrument-count-mismatch",
                     "colh's cInstruments is " + GroupedNumber(*dls.declaredInstruments) +
                         ", the collection holds " + GroupedNumber(dls.instruments) + " instruments");
    }
    CheckPool(ctx);
    form.fields.push_back(Unsigned("instruments", dls.instruments));
    if (dls.declaredInstruments) form.fields.push_back(Unsigned("instrumentsDeclared", *dls.declaredInstruments));
    form.fields.push_back(Unsigned("regions", dls.regionsInCollection));
    form.fields.push_back(Unsigned("waves", dls.waveOffsets.size()));
}

} // namespace marlith::structure

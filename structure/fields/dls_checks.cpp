// Counts and checks of a DLS collection that follow its lists: instruments in lins,
// regions in each instrument, waves in the pool, and the links between them.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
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

// Without a ptbl nothing is checked. The count and offset checks also need a wvpl; the wave-link
// check runs with or without one, so with no wvpl only links past ptbl's entries are reported.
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
        // An index equal to the entry count is already past the table: with 4 entries, valid
        // indices are 0 to 3.
        if (link.tableIndex >= dls.poolOffsets.size()) {
            ctx.ReportAt(link.chunkOffset, Severity::Error, "dls-wave-link-past-pool",
                         "wlnk's ulTableIndex " + GroupedNumber(link.tableIndex) + " lies past ptbl's " +
                             GroupedNumber(dls.poolOffsets.size()) + " entries");
        }
    }
}

// A chunk a list must hold: whether the list holds it, its name as findings give it,
// and its ID.
struct Required {
    bool held;
    const char* name;
    FourCC id;
};

// The chunks `list` lacks of those it must hold, one dls-chunk-missing for them all
// (`lacks` names the list, `refused` says what readers do). Not where the file ends
// inside the list, nor where the walk found its chunks damaged: that damage is the
// cause, reported where it is.
void CheckHeld(DecodeContext& ctx, const Chunk& list, const ChunksFilling& chunks,
               std::initializer_list<Required> required, const char* lacks, std::string_view refused) {
    // Checks are skipped when the list's chunks do not fill it, so one cause is not reported
    // twice.
    if (!chunks.Fill(list)) return;
    std::vector<std::string> missing;
    FourCC lastMissing;
    for (const Required& chunk : required) {
        if (chunk.held) continue;
        missing.emplace_back(chunk.name);
        // When several are lacking, the ID of the last one in the given order is passed on, e.g.
        // wlnk when a region has neither rgnh nor wlnk.
        lastMissing = chunk.id;
    }
    ReportMissing(ctx, list.offset, Severity::Error, "dls-chunk-missing", lacks, missing, lastMissing, chunks, refused);
}

// The chunks every collection holds: its header, its instruments, the pool table and
// the wave pool.
void CheckCompleteness(DecodeContext& ctx, const Chunk& form) {
    const DlsFacts& dls = ctx.form.dls;
    // The wave pool counts as held by wavePoolOffset, which is set only for the first wvpl.
    CheckHeld(ctx, form, dls.formChunks,
              {{dls.headerSeen, "colh", FourCC("colh")},
               {dls.instrumentListSeen, "LIST 'lins'", FourCC("LIST")},
               {dls.poolTableSeen, "ptbl", FourCC("ptbl")},
               {dls.wavePoolOffset.has_value(), "LIST 'wvpl'", FourCC("LIST")}},
              "the DLS collection has no ", "readers refuse the collection or lose its instruments");
}

} // namespace

// A leaf inside a DLS list goes into the ChunksFilling of its parent list: wave, ins or a region.
// It is marked known when that list may hold it, dlid and cdl in any of them. Leaves of other
// lists are not recorded. The seen flags set here are what LeaveDls checks when the list closes.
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
    // Each leaf of the form is added, known or not, so CheckHeld sees whether the form's chunks
    // fill it.
    dls.formChunks.Add(chunk, known);
    if (chunk.id == FourCC("colh")) dls.headerSeen = true;
    if (chunk.id == FourCC("ptbl")) dls.poolTableSeen = true;
}

void EnterDls(DecodeContext& ctx, const Chunk& container) {
    DlsFacts& dls = ctx.form.dls;
    if (ctx.parentType == FourCC("DLS ")) {
        // A list is first recorded as a chunk of its enclosing list, always as known, before its
        // own type is looked at.
        dls.formChunks.Add(container, true);
        if (container.type == FourCC("lins")) dls.instrumentListSeen = true;
    }
    if (ctx.parentType == FourCC("ins ")) dls.instrumentChunks.Add(container, true);
    if (IsRegion(ctx.parentType)) dls.regionChunks.Add(container, true);
    if (!container.type) return;
    FourCC type = *container.type;
    if (type == FourCC("ins ")) {
        ++dls.instruments;
        // This instrument's insh count starts empty, so DecodeInstrumentHeader stores the first
        // insh met within this instrument.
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
        // ptbl's offsets are measured from here: a wave list starting exactly at this point has
        // offset 0.
        dls.wavePoolDataStart = container.offset + ChunkHeaderSize + TypeSize; // past the list's ID, size and type
    } else if (type == FourCC("wave") && ctx.parentType == FourCC("wvpl") && dls.wavePoolOffset) {
        // Waves are appended in file order, so offsets ascend, which CheckPool's binary search
        // needs. Waves in a second wvpl are also measured from the first wvpl's start.
        dls.waveOffsets.push_back(container.offset - dls.wavePoolDataStart);
        dls.waveAt = container.offset;
        dls.waveChunks = {};
        dls.waveFormatSeen = dls.waveDataSeen = false;
    }
    // This runs after the reset above, so a list inside a wave lands in that wave's fresh set; a
    // wave list itself has wvpl as its parent and is not added.
    if (ctx.parentType == FourCC("wave")) dls.waveChunks.Add(container, true);
}

void LeaveDls(DecodeContext& ctx, Chunk& container) {
    DlsFacts& dls = ctx.form.dls;
    if (!container.type) return;
    FourCC type = *container.type;
    if (type == FourCC("ins ")) {
        // The offset match limits the insh check to the instrument EnterDls last opened, and the
        // reset stops it running twice.
        if (container.offset == dls.instrumentAt) {
            CheckHeld(ctx, container, dls.instrumentChunks, {{dls.instrumentHeaderSeen, "insh", FourCC("insh")}},
                      "the instrument has no ", "readers cannot give it a bank and program");
            dls.instrumentAt.reset();
        }
        // The region count is added to every 'ins ' list and compared with insh's cRegions,
        // reported at that insh.
        container.fields.push_back(Unsigned("regions", dls.regions));
        if (dls.declaredRegions && *dls.declaredRegions != dls.regions) {
            ctx.ReportAt(dls.inshOffset, Severity::Error, "dls-region-count-mismatch",
                         "insh's cRegions is " + GroupedNumber(*dls.declaredRegions) + ", the instrument holds " +
                             GroupedNumber(dls.regions) + " regions");
        }
    } else if (IsRegion(type) && container.offset == dls.regionAt) {
        CheckHeld(ctx, container, dls.regionChunks,
                  {{dls.regionHeaderSeen, "rgnh", FourCC("rgnh")}, {dls.waveLinkSeen, "wlnk", FourCC("wlnk")}},
                  "the region has no ", "readers cannot play it");
        dls.regionAt.reset();
    } else if (type == FourCC("lins")) {
        // The instruments counted so far in the collection, ending the lins list.
        container.fields.push_back(Unsigned("instruments", dls.instruments));
    } else if (type == FourCC("wvpl") && container.offset == dls.wavePoolOffset) {
        // Only the first wvpl gets the wave count, matching the one whose offsets were recorded.
        container.fields.push_back(Unsigned("waves", dls.waveOffsets.size()));
    } else if (type == FourCC("wave") && container.offset == dls.waveAt) {
        CheckHeld(ctx, container, dls.waveChunks,
                  {{dls.waveFormatSeen, "fmt", FourCC("fmt ")}, {dls.waveDataSeen, "data", FourCC("data")}},
                  "the wave has no ", "readers cannot play its sample");
        dls.waveAt.reset();
    }
}

void FinishDls(DecodeContext& ctx, Chunk& form) {
    // Completeness is checked first, then the declared instrument count, then the pool, and last
    // the form's summary fields are added.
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

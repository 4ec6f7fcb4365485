// DLS collections ("DLS "): the collection header, version, instrument headers, pool
// table and wave links. Counting instruments, regions and waves follows the lists
// (dls_checks.cpp).
#include <algorithm>

#include "core/layouts/dls.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

using layouts::dls::CollectionHeaderSize;
using layouts::dls::InstrumentHeaderSize;
using layouts::dls::PoolCueSize;
using layouts::dls::PoolTableHeaderSize;
using layouts::dls::VersionSize;
using layouts::dls::WaveLinkSize;

// The bit of ulBank that DecodeInstrumentHeader shows as the drum flag; the bank number itself is
// read from the low bytes.
constexpr std::uint32_t DrumBank = 0x80000000u;

} // namespace

// Only the first colh's cInstruments and offset are kept: a later colh is shown but does not
// overwrite them. FinishDls then compares that count with the ins lists it met and reports any
// difference at this first header.
void DecodeCollectionHeader(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (ReportTooShort(ctx, chunk, CollectionHeaderSize, "dls-chunk-too-short", "its fields")) return;
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint32_t instruments = body.U32();
    fields.Unsigned("cInstruments", instruments);
    if (!ctx.form.dls.declaredInstruments) {
        ctx.form.dls.declaredInstruments = instruments;
        ctx.form.dls.colhOffset = chunk.offset;
    }
}

void DecodeDlsVersion(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (ReportTooShort(ctx, chunk, VersionSize, "dls-chunk-too-short", "its fields")) return;
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint32_t high = body.U32();
    std::uint32_t low = body.U32();
    fields.Unsigned("dwVersionMS", high);
    fields.Unsigned("dwVersionLS", low);
    fields.Text("version", std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                               std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF));
}

void DecodeInstrumentHeader(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (ReportTooShort(ctx, chunk, InstrumentHeaderSize, "dls-chunk-too-short", "its fields")) return;
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint32_t regions = body.U32();
    std::uint32_t bank = body.U32();
    std::uint32_t instrument = body.U32();
    fields.Unsigned("cRegions", regions);
    fields.Unsigned("ulBank", bank);
    fields.Unsigned("ulInstrument", instrument);
    // Bits 8 to 14 of ulBank are the MSB and bits 0 to 6 the LSB; e.g. ulBank 0x80000105 gives
    // bankMSB 1, bankLSB 5 and drum set.
    fields.Unsigned("bankMSB", (bank >> 8) & 0x7F);
    fields.Unsigned("bankLSB", bank & 0x7F);
    fields.Add(Flag("drum", (bank & DrumBank) != 0));
    fields.Unsigned("program", instrument & 0x7F);
    // EnterDls clears declaredRegions at each 'ins ' list, so this keeps the first insh of the
    // current instrument, which LeaveDls compares with the regions it counted.
    if (!ctx.form.dls.declaredRegions) {
        ctx.form.dls.declaredRegions = regions;
        ctx.form.dls.inshOffset = chunk.offset;
    }
}

void DecodePoolTable(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (ReportTooShort(ctx, chunk, PoolTableHeaderSize, "dls-chunk-too-short", "its fields")) return;
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint32_t headerSize = body.U32();
    std::uint32_t declared = body.U32();
    // The entries start cbSize bytes into the body, but never before the fixed fields, so a cbSize
    // below them cannot make entries overlap cbSize and cCues.
    body.Seek(std::max<std::uint64_t>(headerSize, PoolTableHeaderSize));
    // Reading stops at whichever is fewer, cCues or the whole entries the rest of the body holds:
    // cCues 10 with room for 6 reads 6 and reports 10 against 6.
    std::uint64_t present = std::min<std::uint64_t>(declared, body.Remaining() / PoolCueSize);
    if (present < declared) {
        ctx.Report(chunk, Severity::Error, "dls-pool-table-short",
                   "ptbl's cCues is " + GroupedNumber(declared) + ", the chunk holds " +
                       GroupedNumber(body.Remaining() / PoolCueSize) + " entries");
    }
    DlsFacts& dls = ctx.form.dls;
    // Only the first ptbl's offsets are recorded, so CheckPool checks one table; a later ptbl is
    // still shown.
    bool first = !dls.poolTableOffset;
    if (first) dls.poolTableOffset = chunk.offset;
    Value::List offsets;
    for (std::uint64_t i = 0; i < present; ++i) {
        std::uint32_t offset = body.U32();
        // Every present entry is read and recorded, but only the first MaxListedRecords are
        // listed; ReportUnlisted counts the rest.
        if (i < MaxListedRecords) offsets.emplace_back().data = std::uint64_t{offset};
        if (first) dls.poolOffsets.push_back(offset);
    }
    fields.Unsigned("cbSize", headerSize);
    fields.Unsigned("cCues", declared);
    fields.Add(Items("ulOffset", std::move(offsets)));
    ReportUnlisted(ctx, chunk, "pool table entries", present);
}

void DecodeWaveLink(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (ReportTooShort(ctx, chunk, WaveLinkSize, "dls-chunk-too-short", "its fields")) return;
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint16_t options = body.U16();
    std::uint16_t phaseGroup = body.U16();
    std::uint32_t channel = body.U32();
    std::uint32_t tableIndex = body.U32();
    fields.Unsigned("fusOptions", options);
    fields.Unsigned("usPhaseGroup", phaseGroup);
    fields.Unsigned("ulChannel", channel);
    fields.Unsigned("ulTableIndex", tableIndex);
    // Each wlnk's table index is kept with its own offset; FinishDls checks it against the pool
    // table's entry count, which may be met only later.
    ctx.form.dls.waveLinks.push_back({tableIndex, chunk.offset});
}

} // namespace marlith::structure

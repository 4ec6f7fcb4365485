// SoundFont 2 ("sfbk"): the version fields of INFO, the sample data's size, and the
// nine pdta tables of fixed-size records, each ending in a terminal record.
#include <algorithm>

#include "core/layouts/soundfont.h"
#include "structure/fields/body_reader.h"
#include "structure/fields/decoders.h"
#include "structure/fields/field_values.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"
#include "structure/fields/text_encoding.h"

namespace marlith::structure {

namespace {

using layouts::soundfont::BagSize;
using layouts::soundfont::GeneratorSize;
using layouts::soundfont::InstrumentHeaderSize;
using layouts::soundfont::ModulatorSize;
using layouts::soundfont::NameSize;
using layouts::soundfont::PresetHeaderSize;
using layouts::soundfont::SampleHeaderSize;
using layouts::soundfont::SamplePointSize;
using layouts::soundfont::VersionSize;

// In sfSampleType, this bit marks a compressed sample, whose offsets count bytes of its own stream
// rather than sample points.
constexpr std::uint16_t SampleTypeCompressed = 0x10;
// In sfSampleType, this bit marks a ROM sample, whose points lie outside smpl, so smpl's bounds do
// not apply to it.
constexpr std::uint16_t SampleTypeRom = 0x8000;

// Reads exactly NameSize bytes of fixed-width text, whatever its content, and converts it to
// UTF-8.
std::string Name(BodyReader& body) { return Utf8Text(body.FixedText(NameSize)); }

// The headers a list of `records` shows: all but the terminal one, up to MaxListedRecords.
std::size_t ListedHeaders(std::uint64_t records) {
    // Used only to reserve room for the list. Example: 5 records give 4 headers; 0 records give 0
    // rather than wrapping below zero.
    return static_cast<std::size_t>(std::min(records > 0 ? records - 1 : 0, MaxListedRecords));
}

// Counts the table's whole records and reports a size that is not a multiple of
// them. Returns the count.
std::uint64_t CountRecords(DecodeContext& ctx, const Chunk& chunk, SoundFontTable& table, std::uint64_t recordSize) {
    // Marks the table as seen, records where it lies and counts its records, for the cross-table
    // checks FinishSoundFont runs later.
    table.present = true;
    table.chunkOffset = chunk.offset;
    // Leftover bytes are dropped from the count. Example: a size of 10 with 4-byte records gives 2
    // records and the error below.
    table.records = chunk.size / recordSize;
    if (chunk.size % recordSize != 0) {
        ctx.Report(chunk, Severity::Error, "sf-record-size",
                   ChunkIdText(chunk.id) + " holds " + GroupedNumber(chunk.size) + " bytes, not a whole number of " +
                       GroupedNumber(recordSize) + "-byte records");
    }
    return table.records;
}

// The end of phdr, inst or shdr: the terminal record checked, and the headers before
// it counted and listed as `what`.
void EndHeaderList(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields, std::uint64_t records,
                   const std::string& lastName, const char* terminal, FieldName what, Value::List listed) {
    // Exactly one of the three cases is reported; a last record that carries the terminal name
    // passes silently.
    if (records == 0) {
        ctx.Report(chunk, Severity::Error, "sf-terminal-record-missing",
                   ChunkIdText(chunk.id) + " holds no records, not even the terminal " + terminal);
    } else if (lastName.empty()) {
        ctx.Report(chunk, Severity::Note, "sf-terminal-record-unnamed",
                   ChunkIdText(chunk.id) + "'s last record, its terminal one, has no name, not " + terminal);
    } else if (lastName != terminal) {
        ctx.Report(chunk, Severity::Warning, "sf-terminal-record-missing",
                   ChunkIdText(chunk.id) + "'s last record is \"" + lastName + "\", not the terminal " +
                       terminal);
    }
    // The terminal record is not counted as a header, and zero records give zero rather than
    // wrapping.
    std::uint64_t headers = records > 0 ? records - 1 : 0;
    fields.Unsigned(what, headers);
    fields.Add(Items("names", std::move(listed)));
    ReportUnlisted(ctx, chunk, what, headers);
}

// An index of a record that is lower than the one before it.
void CheckAscending(DecodeContext& ctx, const Chunk& chunk, const char* field, std::uint64_t record,
                    std::uint16_t index, std::uint16_t previous) {
    // Record 0 has no predecessor, so it is never compared. Equal indices pass, so only a strict
    // drop is reported.
    if (record > 0 && index < previous) {
        ctx.ReportMade(chunk, Severity::Error, "sf-index-descending", [&] {
            return ChunkIdText(chunk.id) + " record " + GroupedNumber(record) + " has " + field + " " +
                   GroupedNumber(index) + ", below the " + GroupedNumber(previous) + " of the record before";
        });
    }
}

void CheckSamplePoints(DecodeContext& ctx, const Chunk& chunk, const std::string& name, std::uint32_t start,
                       std::uint32_t end, std::uint32_t startLoop, std::uint32_t endLoop) {
    const SoundFontFacts& sf = ctx.form.soundFont;
    // Bounds are checked only when smpl was decoded before this shdr and set sampleBytes;
    // otherwise only the order checks below run.
    if (sf.sampleBytes) {
        std::uint64_t points = *sf.sampleBytes / SamplePointSize;
        // A value equal to the point count passes: it is the end just past the last point.
        if (start > points || end > points || startLoop > points || endLoop > points) {
            ctx.ReportMade(chunk, Severity::Error, "sf-sample-beyond-smpl", [&] {
                return "sample \"" + name + "\" (start " + GroupedNumber(start) + ", end " + GroupedNumber(end) +
                       ", loop " + GroupedNumber(startLoop) + " to " + GroupedNumber(endLoop) + ") reaches past the " +
                       GroupedNumber(points) + " sample points of smpl";
            });
            // A sample that reaches past smpl is not checked for order, so it gets one report, not
            // two.
            return;
        }
    }
    if (start > end) {
        ctx.ReportMade(chunk, Severity::Error, "sf-sample-order", [&] {
            return "sample \"" + name + "\" starts at " + GroupedNumber(start) + ", after its end " +
                   GroupedNumber(end);
        });
    } else if (!(start <= startLoop && startLoop < endLoop && endLoop <= end)) {
        ctx.ReportMade(chunk, Severity::Warning, "sf-sample-loop-order", [&] {
            return "sample \"" + name + "\" loops from " + GroupedNumber(startLoop) + " to " + GroupedNumber(endLoop) +
                   ", not within start " + GroupedNumber(start) + " and end " + GroupedNumber(end) + " in that order";
        });
    }
}

} // namespace

void DecodeSoundFontVersion(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    if (ReportTooShort(ctx, chunk, VersionSize, "sf-version-too-short", "a version")) return;
    std::uint16_t major = body.U16();
    std::uint16_t minor = body.U16();
    fields.Unsigned("wMajor", major);
    fields.Unsigned("wMinor", minor);
    // Any version chunk decoded here shows its fields, but only the first ifil sets the bank's
    // version and its offset for CheckVersion.
    if (chunk.id == FourCC("ifil") && !ctx.form.soundFont.version) {
        ctx.form.soundFont.version = {major, minor};
        ctx.form.soundFont.versionOffset = chunk.offset;
    }
}

void DecodeSoundFontSamples(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    if (chunk.id == FourCC("smpl")) {
        // smpl's size is kept in bytes; CheckSamplePoints divides it into points.
        ctx.form.soundFont.sampleBytes = chunk.size;
        fields.Unsigned("samplePoints", chunk.size / SamplePointSize);
    } else {
        // Any chunk other than smpl that comes here only has its offset noted, which CheckVersion
        // uses to require 2.04 or later.
        ctx.form.soundFont.sm24Offset = chunk.offset;
    }
}

void DecodePresetHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    SoundFontTable& table = ctx.form.soundFont.phdr;
    std::uint64_t records = CountRecords(ctx, chunk, table, PresetHeaderSize);
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    Value::List presets;
    // The list is filled only when fields are wanted, so room is reserved only then.
    if (ctx.fieldsWanted) presets.reserve(ListedHeaders(records));
    std::string name;
    std::uint16_t bagIndex = 0;
    for (std::uint64_t i = 0; i < records; ++i) {
        name = Name(body);
        std::uint16_t preset = body.U16();
        std::uint16_t bank = body.U16();
        // The index before this record is kept so that CheckAscending can compare the two.
        std::uint16_t previous = bagIndex;
        bagIndex = body.U16();
        // These three 32-bit fields are skipped, so every record still takes PresetHeaderSize
        // bytes from the reader.
        body.Skip(12); // dwLibrary, dwGenre, dwMorphology
        CheckAscending(ctx, chunk, "wPresetBagNdx", i, bagIndex, previous);
        // The largest bag index, including the terminal record's, is what CheckReach compares with
        // pbag's record count.
        table.maxIndex = std::max<std::uint64_t>(table.maxIndex, bagIndex);
        // The last record, the terminal one, is never listed.
        if (ctx.fieldsWanted && i + 1 < records && i < MaxListedRecords) {
            presets.push_back(
                Value{FieldList(Text("achPresetName", name), Unsigned("wPreset", preset), Unsigned("wBank", bank))});
        }
    }
    // After the loop, name holds the last record's name, which EndHeaderList checks against "EOP".
    EndHeaderList(ctx, chunk, fields, records, name, "EOP", "presets", std::move(presets));
}

void DecodeInstrumentHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    SoundFontTable& table = ctx.form.soundFont.inst;
    std::uint64_t records = CountRecords(ctx, chunk, table, InstrumentHeaderSize);
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    Value::List instruments;
    if (ctx.fieldsWanted) instruments.reserve(ListedHeaders(records));
    std::string name;
    std::uint16_t bagIndex = 0;
    for (std::uint64_t i = 0; i < records; ++i) {
        name = Name(body);
        std::uint16_t previous = bagIndex;
        bagIndex = body.U16();
        CheckAscending(ctx, chunk, "wInstBagNdx", i, bagIndex, previous);
        table.maxIndex = std::max<std::uint64_t>(table.maxIndex, bagIndex);
        // As with presets, the terminal record is left out of the list, and its name stays in name
        // for the check against "EOI".
        if (ctx.fieldsWanted && i + 1 < records && i < MaxListedRecords) instruments.push_back(Value{name});
    }
    EndHeaderList(ctx, chunk, fields, records, name, "EOI", "instruments", std::move(instruments));
}

void DecodeSampleHeaders(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    SoundFontFacts& sf = ctx.form.soundFont;
    std::uint64_t records = CountRecords(ctx, chunk, sf.shdr, SampleHeaderSize);
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    Value::List samples;
    if (ctx.fieldsWanted) samples.reserve(ListedHeaders(records));
    std::string name;
    for (std::uint64_t i = 0; i < records; ++i) {
        name = Name(body);
        std::uint32_t start = body.U32();
        std::uint32_t end = body.U32();
        std::uint32_t startLoop = body.U32();
        std::uint32_t endLoop = body.U32();
        std::uint32_t sampleRate = body.U32();
        std::uint8_t originalPitch = body.U8();
        std::int8_t pitchCorrection = static_cast<std::int8_t>(body.U8());
        std::uint16_t sampleLink = body.U16();
        std::uint16_t sampleType = body.U16();
        // The terminal record is read in full first, so name holds its name for EndHeaderList, but
        // it is neither listed nor checked.
        if (i + 1 == records) break; // the terminal EOS record holds no sample
        if (ctx.fieldsWanted && i < MaxListedRecords) {
            samples.push_back(Value{FieldList(
                Text("achSampleName", name),
                Unsigned("dwStart", start),
                Unsigned("dwEnd", end),
                Unsigned("dwStartloop", startLoop),
                Unsigned("dwEndloop", endLoop),
                Unsigned("dwSampleRate", sampleRate),
                Unsigned("byOriginalPitch", originalPitch),
                Signed("chPitchCorrection", pitchCorrection),
                Unsigned("wSampleLink", sampleLink),
                Unsigned("sfSampleType", sampleType))});
        }
        // Compressed samples skip the point checks; only the first such header's chunk offset is
        // kept, for CheckVersion to require version 3.
        if (sampleType & SampleTypeCompressed) {
            // Compressed samples count bytes of their own stream, not sample points.
            if (!sf.compressedSampleOffset) sf.compressedSampleOffset = chunk.offset;
        } else if (!(sampleType & SampleTypeRom)) {
            // ROM samples are not checked against smpl or for order.
            CheckSamplePoints(ctx, chunk, name, start, end, startLoop, endLoop);
        }
    }
    EndHeaderList(ctx, chunk, fields, records, name, "EOS", "samples", std::move(samples));
}

// pbag and ibag: a generator and a modulator index per record, both ascending.
void DecodeBags(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    SoundFontFacts& sf = ctx.form.soundFont;
    // Any ID other than pbag takes the ibag table.
    SoundFontTable& table = chunk.id == FourCC("pbag") ? sf.pbag : sf.ibag;
    std::uint64_t records = CountRecords(ctx, chunk, table, BagSize);
    BodyReader body = BodyReader::Of(ctx.source, chunk);
    std::uint16_t generator = 0;
    std::uint16_t modulator = 0;
    for (std::uint64_t i = 0; i < records; ++i) {
        std::uint16_t previousGenerator = generator;
        std::uint16_t previousModulator = modulator;
        generator = body.U16();
        modulator = body.U16();
        CheckAscending(ctx, chunk, "generator index", i, generator, previousGenerator);
        CheckAscending(ctx, chunk, "modulator index", i, modulator, previousModulator);
        // The largest generator and modulator indices go to CheckReach, which tests them against
        // pgen and pmod, or igen and imod.
        table.maxIndex = std::max<std::uint64_t>(table.maxIndex, generator);
        table.maxSecondIndex = std::max<std::uint64_t>(table.maxSecondIndex, modulator);
    }
    // Only the count is shown; the indices themselves serve the checks above.
    fields.Unsigned("records", records);
}

// pmod, pgen, imod and igen: records counted, their values left to a player.
void DecodeGeneratorsOrModulators(DecodeContext& ctx, const Chunk& chunk, FieldSink& fields) {
    SoundFontFacts& sf = ctx.form.soundFont;
    bool modulators = chunk.id == FourCC("pmod") || chunk.id == FourCC("imod");
    // pmod, pgen and imod match by ID; any other ID, igen included, takes the igen table.
    SoundFontTable& table = chunk.id == FourCC("pmod")   ? sf.pmod
                            : chunk.id == FourCC("pgen") ? sf.pgen
                            : chunk.id == FourCC("imod") ? sf.imod
                                                         : sf.igen;
    // Modulator tables and generator tables have different record sizes, chosen by the modulators
    // flag.
    fields.Unsigned("records", CountRecords(ctx, chunk, table, modulators ? ModulatorSize : GeneratorSize));
}

} // namespace marlith::structure

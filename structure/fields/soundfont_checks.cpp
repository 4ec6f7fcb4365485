// Checks of a SoundFont that need more than one chunk: the lists and tables a bank
// needs, indices from one pdta table into the next, and the version ifil claims against
// what the bank uses.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/layouts/riff.h"
#include "structure/fields/checks.h"
#include "structure/fields/damaged_id.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"

namespace marlith::structure {

using layouts::riff::ChunkHeaderSize;

namespace {

void CheckReach(DecodeContext& ctx, const SoundFontTable& from, const char* fromName, std::uint64_t index,
                const SoundFontTable& to, const char* toName) {
    if (!from.present || !to.present || from.records == 0) return;
    if (index >= to.records) {
        ctx.ReportAt(from.chunkOffset, Severity::Error, "sf-index-past-table",
                     std::string(fromName) + " points to record " + GroupedNumber(index) + " of " + toName + ", which holds " +
                         GroupedNumber(to.records) + " records");
    }
}

void CheckVersion(DecodeContext& ctx, Chunk& form) {
    const SoundFontFacts& sf = ctx.form.soundFont;
    if (!sf.version) {
        ctx.Report(form, Severity::Error, "sf-no-version", "the SoundFont has no ifil version chunk");
        if (sf.versionLookalike) {
            auto [id, offset] = *sf.versionLookalike;
            ctx.ReportAt(offset, Severity::Error, "chunk-id-damaged",
                         "'" + ChunkIdText(id) + "' is one byte off 'ifil', of its 4 bytes, and the SoundFont has no " +
                             "'ifil' chunk: the ID is likely damaged, and readers find no version");
        }
        return;
    }
    auto [major, minor] = *sf.version;
    std::string version = std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
    if (sf.sm24Offset && (major < 2 || (major == 2 && minor < 4))) {
        ctx.ReportAt(*sf.sm24Offset, Severity::Warning, "sf-version-sm24",
                     "sm24 holds 24-bit samples, which need version 2.04 or later; ifil says " + version);
    }
    if (sf.compressedSampleOffset && major != 3) {
        ctx.ReportAt(*sf.compressedSampleOffset, Severity::Error, "sf-version-compressed",
                     "sample headers mark compressed samples, which need version 3; ifil says " + version);
    }
}

// The pdta tables, in the order a bank holds them.
struct TableName {
    const SoundFontTable SoundFontFacts::*table;
    FourCC id;
};
constexpr TableName Tables[] = {
    {&SoundFontFacts::phdr, FourCC("phdr")}, {&SoundFontFacts::pbag, FourCC("pbag")},
    {&SoundFontFacts::pmod, FourCC("pmod")}, {&SoundFontFacts::pgen, FourCC("pgen")},
    {&SoundFontFacts::inst, FourCC("inst")}, {&SoundFontFacts::ibag, FourCC("ibag")},
    {&SoundFontFacts::imod, FourCC("imod")}, {&SoundFontFacts::igen, FourCC("igen")},
    {&SoundFontFacts::shdr, FourCC("shdr")}};

constexpr std::string_view Refused = "synthesisers such as FluidSynth refuse the bank";

// The lists a bank needs besides INFO (whose ifil sf-no-version misses), and the nine
// tables of its pdta: synthesisers refuse a bank without any of them. Not where the
// file ends first, nor for tables lost among pdta's chunks where the walk found them
// damaged: that damage is the cause, reported where it is.
void CheckCompleteness(DecodeContext& ctx, const Chunk& form) {
    const SoundFontFacts& sf = ctx.form.soundFont;
    if (!sf.formChunks.Fill(form)) return;
    std::vector<std::string> lists;
    if (!sf.sampleListSeen) lists.emplace_back("LIST 'sdta'");
    if (!sf.presetList) lists.emplace_back("LIST 'pdta'");
    ReportMissing(ctx, form.offset, Severity::Error, "sf-list-missing", "the SoundFont has no ", lists, FourCC("LIST"),
                  sf.formChunks, Refused);
    if (!sf.presetList || !sf.presetChunks.Fill(*sf.presetList)) return;
    std::vector<std::string> tables;
    FourCC lastMissing;
    for (const TableName& table : Tables) {
        if ((sf.*table.table).present) continue;
        tables.push_back(ChunkIdText(table.id));
        lastMissing = table.id;
    }
    ReportMissing(ctx, sf.presetList->offset, Severity::Error, "sf-table-missing",
                  tables.size() == 1 ? "LIST 'pdta' has no table " : "LIST 'pdta' has no tables ", tables, lastMissing,
                  sf.presetChunks, Refused);
}

} // namespace

void EnterSoundFont(DecodeContext& ctx, const Chunk& container) {
    SoundFontFacts& sf = ctx.form.soundFont;
    if (ctx.parentType != FourCC("sfbk")) return;
    sf.formChunks.Add(container, true);
    if (!container.type) return;
    if (*container.type == FourCC("sdta")) sf.sampleListSeen = true;
    if (*container.type == FourCC("pdta") && !sf.presetList) sf.presetList = container;
}

void NoteSoundFontLeaf(DecodeContext& ctx, const Chunk& chunk) {
    SoundFontFacts& sf = ctx.form.soundFont;
    if (ctx.parentType == FourCC("sfbk")) {
        sf.formChunks.Add(chunk, false);
        return;
    }
    if (ctx.parentType == FourCC("INFO") && !sf.versionLookalike && chunk.size == 4 &&
        OneByteOff(chunk.id.Key() ^ FourCC("ifil").Key())) [[unlikely]] {
        sf.versionLookalike = {chunk.id, chunk.offset};
    }
    if (ctx.parentType == FourCC("sdta") && !sf.sampleLookalike && OneByteOff(chunk.id.Key() ^ FourCC("smpl").Key()))
        [[unlikely]] {
        sf.sampleLookalike = {chunk.id, chunk.offset};
    }
    // Only the first pdta's chunks count: those of another are past its body.
    if (ctx.parentType != FourCC("pdta") || !sf.presetList ||
        chunk.offset >= sf.presetList->offset + ChunkHeaderSize + sf.presetList->size) {
        return;
    }
    bool table =
        std::any_of(std::begin(Tables), std::end(Tables), [&](const TableName& t) { return t.id == chunk.id; });
    sf.presetChunks.Add(chunk, table);
}

void FinishSoundFont(DecodeContext& ctx, Chunk& form) {
    CheckCompleteness(ctx, form);
    const SoundFontFacts& sf = ctx.form.soundFont;
    // A bank of ROM samples alone may leave smpl out, but not hold another chunk there.
    if (!sf.sampleBytes && sf.sampleLookalike) {
        auto [id, offset] = *sf.sampleLookalike;
        ctx.ReportAt(offset, Severity::Error, "chunk-id-damaged",
                     "'" + ChunkIdText(id) + "' is one byte off 'smpl', and LIST 'sdta' has no 'smpl' chunk: the ID " +
                         "is likely damaged, and " + std::string(Refused));
    }
    CheckReach(ctx, sf.phdr, "phdr's wPresetBagNdx", sf.phdr.maxIndex, sf.pbag, "pbag");
    CheckReach(ctx, sf.pbag, "pbag's wGenNdx", sf.pbag.maxIndex, sf.pgen, "pgen");
    CheckReach(ctx, sf.pbag, "pbag's wModNdx", sf.pbag.maxSecondIndex, sf.pmod, "pmod");
    CheckReach(ctx, sf.inst, "inst's wInstBagNdx", sf.inst.maxIndex, sf.ibag, "ibag");
    CheckReach(ctx, sf.ibag, "ibag's wInstGenNdx", sf.ibag.maxIndex, sf.igen, "igen");
    CheckReach(ctx, sf.ibag, "ibag's wInstModNdx", sf.ibag.maxSecondIndex, sf.imod, "imod");
    CheckVersion(ctx, form);
}

} // namespace marlith::structure

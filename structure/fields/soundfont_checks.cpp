// Checks of a SoundFont that need more than one chunk: indices from one pdta table
// into the next, and the version ifil claims against what the bank uses.
#include "structure/fields/checks.h"
#include "structure/fields/number_text.h"
#include "structure/text.h"

namespace marlith::structure {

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

} // namespace

void FinishSoundFont(DecodeContext& ctx, Chunk& form) {
    const SoundFontFacts& sf = ctx.form.soundFont;
    CheckReach(ctx, sf.phdr, "phdr's wPresetBagNdx", sf.phdr.maxIndex, sf.pbag, "pbag");
    CheckReach(ctx, sf.pbag, "pbag's wGenNdx", sf.pbag.maxIndex, sf.pgen, "pgen");
    CheckReach(ctx, sf.pbag, "pbag's wModNdx", sf.pbag.maxSecondIndex, sf.pmod, "pmod");
    CheckReach(ctx, sf.inst, "inst's wInstBagNdx", sf.inst.maxIndex, sf.ibag, "ibag");
    CheckReach(ctx, sf.ibag, "ibag's wInstGenNdx", sf.ibag.maxIndex, sf.igen, "igen");
    CheckReach(ctx, sf.ibag, "ibag's wInstModNdx", sf.ibag.maxSecondIndex, sf.imod, "imod");
    CheckVersion(ctx, form);
}

} // namespace marlith::structure

// The container and form hooks of each form type.
#include "structure/fields/checks.h"

#include "core/layouts/riff.h"
#include "structure/fields/damaged_id.h"
#include "structure/text.h"

namespace marlith::structure {

namespace {

constexpr FourCC Wave{"WAVE"};
constexpr FourCC SoundFont{"sfbk"};
constexpr FourCC Dls{"DLS "};

// A chunk one byte off LIST whose body is a list: readers skip what it holds.
[[gnu::cold, gnu::noinline]] void CheckDamagedList(DecodeContext& ctx, const Chunk& chunk) {
    // Only a chunk whose size is the one stored: one cut short by its container has no whole body
    // to test for a list.
    if (chunk.size != chunk.storedSize) return;
    if (std::optional<FourCC> type = ListShaped(ctx.source, chunk.offset + layouts::riff::ChunkHeaderSize, chunk.size)) {
        ctx.Report(chunk, Severity::Error, "chunk-id-damaged",
                   "'" + ChunkIdText(chunk.id) + "' is one byte off 'LIST' and holds a list '" + ChunkIdText(*type) +
                       "' whose chunks fill it: the ID is likely damaged, and readers skip the list");
    }
}

} // namespace

void EnterContainer(DecodeContext& ctx, const Chunk& container) {
    // A form has one type, so at most one hook runs for a container.
    if (ctx.form.formType == Dls) EnterDls(ctx, container);
    if (ctx.form.formType == SoundFont) EnterSoundFont(ctx, container);
}

void LeaveContainer(DecodeContext& ctx, Chunk& container) {
    if (ctx.form.formType == Dls) LeaveDls(ctx, container);
}

void NoteLeaf(DecodeContext& ctx, const Chunk& chunk) {
    // Most IDs differ from LIST in both halves: that test first, on every leaf.
    std::uint32_t differing = chunk.id.Key() ^ FourCC("LIST").Key();
    // With only one byte differing, the other three match, so one 16-bit half of the XOR is zero;
    // OneByteOff then decides on the rest.
    if (((differing & 0xFFFFu) == 0 || (differing >> 16) == 0) && OneByteOff(differing)) [[unlikely]] {
        CheckDamagedList(ctx, chunk);
    }
    // In WAVE, only chunks right in the form, not those in its lists, are noted for the chunks
    // allowed once.
    if (ctx.form.formType == Wave) {
        if (ctx.parentType == Wave) NoteWaveOnceOnly(ctx, chunk);
    } else if (ctx.form.formType == SoundFont) {
        NoteSoundFontLeaf(ctx, chunk);
    } else if (ctx.form.formType == Dls && ctx.parentType == Dls) {
        NoteDlsLeaf(ctx, chunk);
    } else if (ctx.form.formType == Dls) {
        NoteDlsListLeaf(ctx, chunk);
    }
}

void ReportMissing(DecodeContext& ctx, std::uint64_t offset, Severity severity, const char* code,
                   const std::string& lacks, const std::vector<std::string>& what, FourCC alone,
                   const ChunksFilling& chunks, std::string_view refused) {
    if (what.empty()) return;
    std::string names;
    // Joins the names as prose: three give "a, b and c", two give "a and b", and one stands alone.
    for (std::size_t i = 0; i < what.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == what.size() ? " and " : ", ") + what[i];
    }
    // A lone missing chunk, with the container's first unknown ID one byte off the one it lacks,
    // is reported where that chunk stands, as the likely damaged copy.
    if (what.size() == 1 && chunks.stranger && OneByteOff(chunks.stranger->first.Key() ^ alone.Key())) {
        ctx.ReportAt(chunks.stranger->second, severity, code,
                     lacks + names + ", without which " + std::string(refused) + "; '" +
                         ChunkIdText(chunks.stranger->first) + "' here is one byte off '" + ChunkIdText(alone) +
                         "': the ID is likely damaged");
        return;
    }
    // Otherwise the finding stands at `offset`, with the refusal after a colon.
    ctx.ReportAt(offset, severity, code, lacks + names + ": " + std::string(refused));
}

void FinishForm(DecodeContext& ctx, Chunk& form) {
    if (ctx.form.formType == Wave) FinishWave(ctx, form);
    if (ctx.form.formType == SoundFont) FinishSoundFont(ctx, form);
    if (ctx.form.formType == Dls) FinishDls(ctx, form);
}

} // namespace marlith::structure

// The container and form hooks of each form type.
#include "structure/fields/checks.h"

namespace marlith::structure {

namespace {

constexpr FourCC Wave{"WAVE"};
constexpr FourCC SoundFont{"sfbk"};
constexpr FourCC Dls{"DLS "};

} // namespace

void EnterContainer(DecodeContext& ctx, const Chunk& container) {
    if (ctx.form.formType == Dls) EnterDls(ctx, container);
    if (ctx.form.formType == SoundFont) EnterSoundFont(ctx, container);
}

void LeaveContainer(DecodeContext& ctx, Chunk& container) {
    if (ctx.form.formType == Dls) LeaveDls(ctx, container);
}

void NoteLeaf(DecodeContext& ctx, const Chunk& chunk) {
    if (ctx.form.formType == Wave) {
        if (ctx.parentType == Wave) NoteWaveOnceOnly(ctx, chunk);
    } else if (ctx.form.formType == SoundFont) {
        NoteSoundFontLeaf(ctx, chunk);
    }
}

void FinishForm(DecodeContext& ctx, Chunk& form) {
    if (ctx.form.formType == Wave) FinishWave(ctx, form);
    if (ctx.form.formType == SoundFont) FinishSoundFont(ctx, form);
    if (ctx.form.formType == Dls) FinishDls(ctx, form);
}

} // namespace marlith::structure

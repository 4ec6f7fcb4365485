// The container and form hooks of each form type.
#include "structure/fields/checks.h"

namespace marlith::structure {

void EnterContainer(DecodeContext&, const Chunk&) {}

void LeaveContainer(DecodeContext&, Chunk&) {}

void NoteOnceOnly(DecodeContext& ctx, const Chunk& chunk) {
    if (ctx.form.formType == FourCC("WAVE") && ctx.parentType == FourCC("WAVE")) NoteWaveOnceOnly(ctx, chunk);
}

void FinishForm(DecodeContext& ctx, Chunk& form) {
    if (ctx.form.formType == FourCC("WAVE")) FinishWave(ctx, form);
}

} // namespace marlith::structure

#include "structure/fields/form_state.h"

#include "structure/fields/decoders.h"
#include "structure/text.h"

namespace marlith::structure {

const WaveFacts::CuePoint* WaveFacts::FindCue(std::uint32_t id) const {
    auto found = cueIndex.find(id);
    return found == cueIndex.end() ? nullptr : &cuePoints[found->second];
}

void ReportUnlisted(DecodeContext& ctx, const Chunk& chunk, const char* what, std::uint64_t total) {
    if (total <= MaxListedRecords) return;
    ctx.Report(chunk, Severity::Note, "records-not-listed",
               IdText(chunk.id) + " lists the first " + GroupedNumber(MaxListedRecords) + " of its " +
                   GroupedNumber(total) + " " + what);
}

std::optional<std::uint64_t> WaveFacts::Frames() const {
    if (!format) return std::nullopt;
    if (format->Uncompressed()) {
        if (!dataSize || format->blockAlign == 0) return std::nullopt;
        return *dataSize / format->blockAlign;
    }
    return factFrames;
}

} // namespace marlith::structure

#include "structure/fields/form_state.h"

namespace marlith::structure {

const WaveFacts::CuePoint* WaveFacts::FindCue(std::uint32_t id) const {
    for (const CuePoint& point : cuePoints) {
        if (point.id == id) return &point;
    }
    return nullptr;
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

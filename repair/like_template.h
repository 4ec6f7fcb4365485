// --like GOOD: the header of a good file of the same recorder, for a file whose own
// header was zeroed or lost, or raw audio with none at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repair/frame_format.h"
#include "repair/plan.h"
#include "structure/byte_source.h"

namespace marlith::repair {

struct LikeTemplate {
    // GOOD's chunks before data that hold no per-take values: fmt, and the JUNK, junk
    // and PAD  chunks writers leave for alignment, whole and in GOOD's order.
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> formatChunk; // fmt alone, whole
    FrameFormat format;
    std::uint64_t audioOffset = 0; // GOOD's first byte of audio: where a zeroed header ends
};

// Nothing, with the reason in `whyNot`, when GOOD is no WAVE file with a usable fmt
// before its data.
std::optional<LikeTemplate> ReadLikeTemplate(structure::ByteSource& good, std::string& whyNot);

// IN has no WAVE form with data: OUT is GOOD's header, then IN's audio in whole
// frames. The audio starts at GOOD's audio offset when IN's bytes before it are all
// zero or IN still starts with a RIFF header, else at IN's first byte (raw audio).
Plan PlanFromTemplate(structure::ByteSource& in, const LikeTemplate& like);

} // namespace marlith::repair

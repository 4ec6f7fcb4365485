// What a repair leaves unmended, which makes it a failure rather than a success: an
// OUT that still would not play, or errors in a file the repair leaves as it is.
#pragma once

#include <optional>
#include <string>

#include "repair/plan.h"
#include "structure/byte_source.h"

namespace marlith::repair {

struct NotPlayable {
    std::string reason;   // what OUT lacks
    std::string withLike; // what --like GOOD would do about it
};

// Why the WAVE file `plan` makes of `in` would still not play: no data, no fmt before
// it, or an unusable one (too short, or nChannels, nSamplesPerSec or nBlockAlign 0).
// Read from the plan's own bytes, so it holds whatever the plan did. Nothing for a
// playable file, and for forms other than WAVE (their sizes alone are repaired).
std::optional<NotPlayable> WhyNotPlayable(const Plan& plan, structure::ByteSource& in);

// For a file that needs no repair: its errors, as marlith-report --check finds them
// (the count and the first), or nothing when it has none.
std::optional<std::string> ErrorsLeft(structure::ByteSource& in);

} // namespace marlith::repair

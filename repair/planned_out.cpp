/*
 * Serves OUT's bytes on demand from a plan whose pieces either copy a range of IN or hold literal
 * bytes. The constructor records where each piece starts in OUT. Read binary-searches those starts
 * and fills the buffer piece by piece. Source wraps Read so that OUT can be walked without being
 * written.
 */
#include "repair/planned_out.h"

#include <algorithm>
#include <cstring>

namespace marlith::repair {

PlannedOut::PlannedOut(const Plan& plan, structure::ByteSource& in) : plan_(plan), in_(in) {
    std::uint64_t at = 0;
    for (const Piece& piece : plan.pieces) {
        starts_.push_back(at);
        at += piece.Length();
    }
}

std::size_t PlannedOut::Read(std::uint64_t at, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    // The last piece that starts at or before `at`: pieces follow one another.
    auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    // Only an empty plan, whose starts_ holds nothing, lands here.
    if (next == starts_.begin()) return 0;
    std::size_t index = static_cast<std::size_t>(next - starts_.begin()) - 1;
    std::size_t done = 0;
    for (; done < out.size() && index < plan_.pieces.size(); ++index) {
        const Piece& piece = plan_.pieces[index];
        std::uint64_t within = at + done - starts_[index];
        // A read past OUT's end skips every piece and returns 0.
        if (within >= piece.Length()) continue;
        std::uint64_t left = std::min<std::uint64_t>(out.size() - done, piece.Length() - within);
        std::size_t count = static_cast<std::size_t>(left);
        if (piece.copy) {
            in_.ReadAt(piece.source + within, out.subspan(done, count));
        } else {
            std::memcpy(out.data() + done, piece.literal.data() + within, count);
        }
        done += count;
    }
    return done;
}

structure::ByteSource PlannedOut::Source() {
    return structure::ByteSource::FromReader(Length(), [this](std::uint64_t at, std::span<std::uint8_t> out) {
        return Read(at, out);
    });
}

} // namespace marlith::repair

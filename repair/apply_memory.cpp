/*
 * Builds the repaired file and its rest in memory, appending each plan piece in plan order: bytes
 * read from the source for a copy, the piece's own bytes otherwise.
 */
#include "repair/apply_memory.h"

namespace marlith::repair {

namespace {

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

} // namespace

RepairedBytes ApplyInMemory(const Plan& plan, structure::ByteSource& source) {
    RepairedBytes result;
    result.out.reserve(plan.outLength);
    for (const Piece& piece : plan.pieces) {
        // A copy piece reads sourceLength bytes at piece.source; a literal piece appends its
        // stored bytes unchanged.
        Append(result.out, piece.copy ? source.Bytes(piece.source, piece.sourceLength) : piece.literal);
    }
    for (const RestRange& range : plan.rest) Append(result.rest, source.Bytes(range.source, range.length));
    return result;
}

} // namespace marlith::repair

// A repair as data: OUT as a list of pieces (bytes copied from IN, or new bytes), the
// bytes of IN that have no place in OUT (for OUT.rest), and one line per change.
// Planning reads IN; nothing is written until a plan is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "structure/byte_source.h"

namespace marlith::repair {

// A run of OUT: IN's bytes [source, source + length), or `literal`. A literal stands
// for the IN bytes [source, source + sourceLength) it replaces (a header whose size
// changed); sourceLength 0 for bytes inserted. A literal may be empty: a zero pad
// byte that its chunk no longer needs.
struct Piece {
    std::uint64_t source = 0;
    std::uint64_t sourceLength = 0;
    std::vector<std::uint8_t> literal;
    bool copy = true;

    std::uint64_t Length() const { return copy ? sourceLength : literal.size(); }
};

// IN's bytes [source, source + length), which go to OUT.rest: `code` says why they
// have no place in OUT, `what` what they are.
struct RestRange {
    std::uint64_t source = 0;
    std::uint64_t length = 0;
    std::string code;
    std::string what;
};

// One line of the repair's output. A note changes nothing: it says what was left as
// it is, and why.
struct Change {
    std::uint64_t offset = 0; // in IN
    std::string code;
    std::string message;
    bool note = false;
    bool restLine = false; // says where a range went in OUT.rest: made anew when plans are composed
};

struct Plan {
    std::vector<Piece> pieces{};
    std::vector<RestRange> rest{};
    std::vector<Change> changes{}; // by offset
    std::uint64_t inLength = 0;
    std::uint64_t outLength = 0;
    std::optional<std::string> cannot; // why IN cannot be repaired; nothing else is set then
    // False where OUT shows faults that a later pass planned but whose plan could not be
    // joined to this one (it writes over bytes this one brought together from apart):
    // they are left in OUT, for a repair of OUT, where it can be made.
    bool settled = true;

    // False when OUT would be IN byte for byte and nothing goes to OUT.rest.
    bool Needed() const;
    // True when OUT has IN's length and differs from it only in bytes overwritten at
    // the same offsets: nothing inserted, moved or left out.
    bool OverwritesOnly() const;
    std::uint64_t RestLength() const;
};

// A line for each range of `plan.rest`, saying where it went in OUT.rest, after the
// other changes; then every change in order of offset.
void ListRest(Plan& plan);

struct LikeTemplate;

// Decides every repair from the structure walk over `source`. With `like` (--like
// GOOD), a file without a usable fmt gets GOOD's, and one without a WAVE form holding
// data gets GOOD's header before its audio.
Plan PlanRepair(structure::ByteSource& source, const LikeTemplate* like = nullptr);

} // namespace marlith::repair

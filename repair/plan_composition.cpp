#include "repair/plan_composition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace marlith::repair {

namespace {

using InRange = std::pair<std::uint64_t, std::uint64_t>; // [from, to) in IN

// The first plan's OUT, which the second plan reads, traced back to IN.
class FirstOut {
public:
    explicit FirstOut(const Plan& plan) : plan_(plan) {
        std::uint64_t at = 0;
        for (const Piece& piece : plan.pieces) {
            starts_.push_back(at);
            at += piece.Length();
        }
    }

    const Plan& plan() const { return plan_; }
    std::uint64_t Start(std::size_t index) const { return starts_[index]; }

    // The indexes of the pieces that [from, to) overlaps, those of no length at
    // either end or inside included.
    std::pair<std::size_t, std::size_t> Overlapping(std::uint64_t from, std::uint64_t to) const {
        auto first = std::upper_bound(starts_.begin(), starts_.end(), from);
        std::size_t begin = static_cast<std::size_t>(first - starts_.begin());
        // Step back to the piece holding `from`, and to pieces of no length just at it.
        auto holds = [&](std::size_t index) {
            return starts_[index] == from || starts_[index] + plan_.pieces[index].Length() > from;
        };
        while (begin > 0 && holds(begin - 1)) --begin;
        auto last = std::upper_bound(starts_.begin(), starts_.end(), to);
        std::size_t end = static_cast<std::size_t>(last - starts_.begin());
        return {begin, end};
    }

    // The IN bytes a piece's OUT bytes [within, within + count) stand for: the same
    // ones for bytes copied or a literal that replaces as many; a literal of another
    // length stands for all it replaces as a whole.
    std::optional<InRange> InBytes(std::size_t index, std::uint64_t within, std::uint64_t count) const {
        const Piece& piece = plan_.pieces[index];
        if (piece.copy || piece.literal.size() == piece.sourceLength) {
            return InRange{piece.source + within, piece.source + within + count};
        }
        if (piece.sourceLength == 0) return std::nullopt;
        return InRange{piece.source, piece.source + piece.sourceLength};
    }

    // IN's offset for OUT's byte `at`, for the offset of a change.
    std::uint64_t InOffset(std::uint64_t at) const {
        auto [begin, end] = Overlapping(at, at + 1);
        for (std::size_t index = begin; index < end; ++index) {
            std::uint64_t within = at - starts_[index];
            if (within >= plan_.pieces[index].Length()) continue;
            std::optional<InRange> bytes = InBytes(index, within, 1);
            return bytes ? bytes->first : plan_.pieces[index].source;
        }
        return plan_.inLength;
    }

private:
    const Plan& plan_;
    std::vector<std::uint64_t> starts_; // of each piece in OUT
};

void AddRange(std::vector<InRange>& ranges, InRange range) {
    if (!ranges.empty() && ranges.back().second == range.first) {
        ranges.back().second = range.second;
    } else if (ranges.empty() || ranges.back() != range) {
        ranges.push_back(range);
    }
}

// Appends a piece, joined to the last one where both copy IN's bytes in a row.
void AddPiece(std::vector<Piece>& pieces, Piece piece) {
    if (!pieces.empty() && piece.copy && pieces.back().copy &&
        pieces.back().source + pieces.back().sourceLength == piece.source) {
        pieces.back().sourceLength += piece.sourceLength;
        return;
    }
    pieces.push_back(std::move(piece));
}

class Composer {
public:
    Composer(const Plan& first, const Plan& second)
        : out_(first), second_(second), placed_(first.pieces.size(), false) {}

    std::optional<Plan> Run() {
        const Plan& first = out_.plan();
        Plan plan;
        plan.inLength = first.inLength;
        plan.outLength = second_.outLength;
        plan.rest = first.rest;
        for (const Piece& piece : second_.pieces) {
            if (!(piece.copy ? Copied(piece, plan.pieces) : Replaced(piece, plan.pieces))) return std::nullopt;
        }
        for (const RestRange& range : second_.rest) LeftOut(range, plan.rest);
        std::stable_sort(plan.rest.begin(), plan.rest.end(),
                         [](const RestRange& a, const RestRange& b) { return a.source < b.source; });
        if (!EveryByteKept(plan)) return std::nullopt;
        plan.changes = Changes();
        ListRest(plan);
        return plan;
    }

private:
    // Second's copy of first's OUT bytes: first's pieces there, cut to the range.
    bool Copied(const Piece& piece, std::vector<Piece>& pieces) {
        std::uint64_t from = piece.source;
        std::uint64_t to = piece.source + piece.sourceLength;
        auto [begin, end] = out_.Overlapping(from, to);
        for (std::size_t index = begin; index < end; ++index) {
            const Piece& old = out_.plan().pieces[index];
            std::uint64_t start = out_.Start(index);
            if (old.Length() == 0) {
                bool atEnd = start == to && to == out_.plan().outLength;
                if (!placed_[index] && start >= from && (start < to || atEnd)) {
                    placed_[index] = true;
                    pieces.push_back(old);
                }
                continue;
            }
            std::uint64_t a = std::max(from, start);
            std::uint64_t b = std::min(to, start + old.Length());
            if (a >= b) continue;
            std::uint64_t within = a - start;
            if (old.copy) {
                AddPiece(pieces,
                         Piece{.source = old.source + within, .sourceLength = b - a, .literal = {}, .copy = true});
                continue;
            }
            // Part of new bytes stands for the same part of what they replace, or, where
            // they were put in, for nothing.
            bool whole = within == 0 && b - a == old.Length();
            bool inserted = old.sourceLength == 0;
            if (!whole && !inserted && old.literal.size() != old.sourceLength) return false;
            Piece slice{.source = whole || inserted ? old.source : old.source + within,
                        .sourceLength = whole ? old.sourceLength : inserted ? 0 : b - a,
                        .literal = {old.literal.begin() + static_cast<std::ptrdiff_t>(within),
                                    old.literal.begin() + static_cast<std::ptrdiff_t>(within + (b - a))},
                        .copy = false};
            pieces.push_back(std::move(slice));
        }
        return true;
    }

    // Second's new bytes: they stand for the IN bytes that first's OUT bytes they
    // replace stand for, which must lie in one run.
    bool Replaced(const Piece& piece, std::vector<Piece>& pieces) {
        std::vector<InRange> ranges = InRanges(piece.source, piece.source + piece.sourceLength);
        if (ranges.size() > 1) return false;
        Piece replaced = piece;
        if (ranges.empty()) {
            replaced.source = out_.InOffset(piece.source);
            replaced.sourceLength = 0;
        } else {
            replaced.source = ranges.front().first;
            replaced.sourceLength = ranges.front().second - ranges.front().first;
        }
        pieces.push_back(std::move(replaced));
        return true;
    }

    void LeftOut(const RestRange& range, std::vector<RestRange>& rest) {
        for (InRange bytes : InRanges(range.source, range.source + range.length)) {
            rest.push_back(RestRange{bytes.first, bytes.second - bytes.first, range.code, range.what});
        }
    }

    // The IN bytes that first's OUT bytes [from, to) stand for, with those of first's
    // pieces of no length inside (a pad byte dropped).
    std::vector<InRange> InRanges(std::uint64_t from, std::uint64_t to) {
        std::vector<InRange> ranges;
        auto [begin, end] = out_.Overlapping(from, to);
        for (std::size_t index = begin; index < end; ++index) {
            const Piece& old = out_.plan().pieces[index];
            std::uint64_t start = out_.Start(index);
            if (old.Length() == 0) {
                if (!placed_[index] && start > from && start < to && old.sourceLength > 0) {
                    placed_[index] = true;
                    AddRange(ranges, {old.source, old.source + old.sourceLength});
                }
                continue;
            }
            std::uint64_t a = std::max(from, start);
            std::uint64_t b = std::min(to, start + old.Length());
            if (a >= b) continue;
            if (std::optional<InRange> bytes = out_.InBytes(index, a - start, b - a)) AddRange(ranges, *bytes);
        }
        return ranges;
    }

    bool EveryByteKept(const Plan& plan) const {
        std::vector<InRange> ranges;
        for (const Piece& piece : plan.pieces) ranges.emplace_back(piece.source, piece.source + piece.sourceLength);
        for (const RestRange& range : plan.rest) ranges.emplace_back(range.source, range.source + range.length);
        std::sort(ranges.begin(), ranges.end());
        std::uint64_t covered = 0;
        for (auto [from, to] : ranges) {
            if (from > covered) return false;
            covered = std::max(covered, to);
        }
        return covered >= plan.inLength;
    }

    // First's changes, then second's at their offsets in IN. A second change of a
    // size already changed at the same offset under the same code has the last word;
    // a note already made is not made twice. The lines of OUT.rest are made anew.
    std::vector<Change> Changes() const {
        std::vector<Change> changes;
        for (const Change& change : out_.plan().changes) {
            if (!change.restLine) changes.push_back(change);
        }
        for (Change change : second_.changes) {
            if (change.restLine) continue;
            change.offset = out_.InOffset(change.offset);
            auto same = std::find_if(changes.begin(), changes.end(), [&](const Change& made) {
                return made.offset == change.offset && made.code == change.code;
            });
            if (same == changes.end()) {
                changes.push_back(std::move(change));
            } else if (!change.note) {
                *same = std::move(change);
            }
        }
        return changes;
    }

    FirstOut out_;
    const Plan& second_;
    std::vector<bool> placed_; // first's pieces of no length already placed
};

} // namespace

std::optional<Plan> ComposePlans(const Plan& first, const Plan& second) { return Composer(first, second).Run(); }

} // namespace marlith::repair

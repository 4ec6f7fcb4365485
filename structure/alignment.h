// Two sequences lined up as diff(1) lines up two files: by the longest common
// subsequence of their keys (Myers' O(ND) search), so that one item inserted is one
// item added. The cost is bounded: past a cap on the edits or on the work, the middle
// is paired greedily in order instead (each item with the next unpaired one of its key),
// so that no pair of sequences takes time or memory out of proportion to their length.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace marlith::structure {

// One step of an alignment: an item of both (paired), or of one only.
struct AlignedStep {
    enum Kind : std::uint8_t { Paired, Removed, Added };
    Kind kind = Paired;
    std::uint32_t before = 0; // index into the first sequence (Paired, Removed)
    std::uint32_t after = 0;  // index into the second (Paired, Added)
};

// The search's work per item of the middle, and the work any middle may take; past
// them, or past MaxAlignedEdits, the middle is paired greedily.
constexpr std::uint64_t AlignWorkPerItem = 64;
constexpr std::uint64_t AlignWorkAllowance = 1 << 22;

// Edits of a longest common subsequence searched for before the middle is paired in
// order instead.
constexpr std::uint32_t MaxAlignedEdits = 1024;

// The common prefix and suffix, and the steps between them, in order of both
// sequences. Items are the same when their keys are; a caller whose keys are hashes
// checks paired items itself.
struct Alignment {
    std::uint32_t prefix = 0;          // items 0..prefix-1 of both are paired
    std::vector<AlignedStep> middle;   // the steps between, indices into the whole sequences
    std::uint32_t suffix = 0;          // the last `suffix` items of both are paired
    bool greedy = false;               // the middle was paired greedily, past the caps

    // Every step, prefix and suffix included, in order.
    template <typename Visit>
    void ForEach(std::uint32_t beforeSize, std::uint32_t afterSize, Visit visit) const {
        for (std::uint32_t i = 0; i < prefix; ++i) visit(AlignedStep{AlignedStep::Paired, i, i});
        for (AlignedStep step : middle) visit(step);
        for (std::uint32_t i = 0; i < suffix; ++i) {
            visit(AlignedStep{AlignedStep::Paired, beforeSize - suffix + i, afterSize - suffix + i});
        }
    }
};

// Gathers the removed and added items between two paired ones, so that each run of
// changes is handed on whole: `endRun(removed, added)` before each paired step and at
// the end (End), with the indices of the run, which may be empty.
template <typename EndRun>
class ChangeRuns {
public:
    explicit ChangeRuns(EndRun endRun) : endRun_(std::move(endRun)) {}

    // True for a paired step, once the run before it has been handed on.
    bool Take(AlignedStep step) {
        if (step.kind == AlignedStep::Removed) {
            removed_.push_back(step.before);
            return false;
        }
        if (step.kind == AlignedStep::Added) {
            added_.push_back(step.after);
            return false;
        }
        End();
        return true;
    }

    void End() {
        endRun_(removed_, added_);
        removed_.clear();
        added_.clear();
    }

private:
    EndRun endRun_;
    std::vector<std::uint32_t> removed_;
    std::vector<std::uint32_t> added_;
};

// The key of item i of a sequence.
using KeyAt = std::function<std::uint64_t(std::uint32_t i)>;

// Aligns `beforeSize` items with `afterSize`. Only the middle's keys are held: the
// cost in memory is in proportion to the items between the common prefix and suffix,
// plus at most the square of MaxAlignedEdits for the search.
Alignment Align(std::uint32_t beforeSize, const KeyAt& before, std::uint32_t afterSize, const KeyAt& after);

// Pairs, within each run of removed and added items between two paired ones, the items
// whose coarser keys are equal, greedily in order: an item whose content changed is
// then one item changed, not one removed and one added.
void PairWithinRuns(Alignment& alignment, const KeyAt& before, const KeyAt& after);

// 64-bit keys made of several values.
constexpr std::uint64_t MixKey(std::uint64_t key, std::uint64_t value) {
    key ^= value + 0x9E3779B97F4A7C15ULL + (key << 6) + (key >> 2);
    return key * 0xBF58476D1CE4E5B9ULL;
}

} // namespace marlith::structure

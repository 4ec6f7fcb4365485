/*
 * Aligns two sequences, given as key lookups, into a list of paired, removed and added steps.
 * Align trims the common prefix and suffix, then runs a Myers shortest-edit search on the middle.
 * It falls back to greedy in-order pairing when the middle is too large or the search passes its
 * edit cap or work budget. Step indices count in the full sequences, offset by the prefix.
 * PairWithinRuns reworks an existing middle, re-pairing the runs of removed and added items that
 * ChangeRuns hands over by a second pair of key lookups.
 */
#include "structure/alignment.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

namespace marlith::structure {

namespace {

// Myers' search over the middle, keeping the furthest reach of each diagonal after each
// number of edits so that the path can be followed back. Nothing past the caps.
class MyersSearch {
public:
    MyersSearch(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b, std::uint32_t base)
        : a_(a), b_(b), base_(base) {}

    // Diagonal k holds the points with x - y = k. reach starts at all zeros, with one spare slot
    // past each end, so k-1 and k+1 are always readable and d = 0 starts at x = 0. Each diagonal
    // comes down from k+1 (a b item added) or right from k-1 (an a item removed), whichever
    // reaches further, and then follows equal keys. work counts diagonals and matched pairs; the
    // budget is checked after each full row.
    std::optional<std::vector<AlignedStep>> Run() {
        const auto n = static_cast<std::int64_t>(a_.size());
        const auto m = static_cast<std::int64_t>(b_.size());
        const std::int64_t most = std::min<std::int64_t>(n + m, MaxAlignedEdits);
        const std::uint64_t budget = AlignWorkPerItem * static_cast<std::uint64_t>(n + m) + AlignWorkAllowance;
        std::uint64_t work = 0;
        std::vector<std::int32_t> reach(static_cast<std::size_t>(2 * most + 3), 0);
        const std::int64_t centre = most + 1;
        for (std::int64_t d = 0; d <= most; ++d) {
            for (std::int64_t k = -d; k <= d; k += 2) {
                std::int64_t x = (k == -d || (k != d && reach[At(centre, k - 1)] < reach[At(centre, k + 1)]))
                                     ? reach[At(centre, k + 1)]
                                     : reach[At(centre, k - 1)] + 1;
                std::int64_t y = x - k;
                while (x < n && y < m && a_[static_cast<std::size_t>(x)] == b_[static_cast<std::size_t>(y)]) {
                    ++x;
                    ++y;
                    ++work;
                }
                reach[At(centre, k)] = static_cast<std::int32_t>(x);
                ++work;
                // The row is kept before returning, but Path reads only rows below d.
                if (x >= n && y >= m) {
                    Keep(reach, centre, d);
                    return Path(d, n, m);
                }
            }
            Keep(reach, centre, d);
            if (work > budget) return std::nullopt;
        }
        // Needing more than `most` edits means no path within the cap.
        return std::nullopt;
    }

private:
    static std::size_t At(std::int64_t centre, std::int64_t k) { return static_cast<std::size_t>(centre + k); }

    // The reach of diagonals -d..d after d edits.
    void Keep(const std::vector<std::int32_t>& reach, std::int64_t centre, std::int64_t d) {
        starts_.push_back(kept_.size());
        kept_.insert(kept_.end(), reach.begin() + static_cast<std::ptrdiff_t>(centre - d),
                     reach.begin() + static_cast<std::ptrdiff_t>(centre + d + 1));
    }

    // Row d holds 2d+1 reaches, diagonal -d first.
    std::int64_t Kept(std::int64_t d, std::int64_t k) const {
        return kept_[starts_[static_cast<std::size_t>(d)] + static_cast<std::size_t>(k + d)];
    }

    // Back from the end along the kept reaches, then in order.
    std::vector<AlignedStep> Path(std::int64_t edits, std::int64_t x, std::int64_t y) const {
        std::vector<AlignedStep> steps;
        auto paired = [&](std::int64_t i, std::int64_t j) {
            steps.push_back({AlignedStep::Paired, Index(i), Index(j)});
        };
        for (std::int64_t d = edits; d > 0; --d) {
            std::int64_t k = x - y;
            bool down = k == -d || (k != d && Kept(d - 1, k - 1) < Kept(d - 1, k + 1));
            std::int64_t previousK = down ? k + 1 : k - 1;
            std::int64_t previousX = Kept(d - 1, previousK);
            std::int64_t previousY = previousX - previousK;
            while (x > previousX && y > previousY) paired(--x, --y);
            if (down) {
                // Going down added the b item at previousY; going right removed the a item at
                // previousX.
                steps.push_back({AlignedStep::Added, 0, Index(previousY)});
            } else {
                steps.push_back({AlignedStep::Removed, Index(previousX), 0});
            }
            x = previousX;
            y = previousY;
        }
        while (x > 0 && y > 0) paired(--x, --y);
        std::reverse(steps.begin(), steps.end());
        return steps;
    }

    std::uint32_t Index(std::int64_t i) const { return base_ + static_cast<std::uint32_t>(i); }

    std::span<const std::uint64_t> a_;
    std::span<const std::uint64_t> b_;
    std::uint32_t base_; // the prefix: middle indices count from it
    std::vector<std::int32_t> kept_;
    std::vector<std::size_t> starts_;
};

// Each item of `a` in order paired with the next unpaired item of its key in `b` after
// the last one paired; what `b` holds between pairs is added. Indices count from `base`.
std::vector<AlignedStep> PairGreedily(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b,
                                      std::uint32_t base) {
    struct Positions {
        std::vector<std::uint32_t> at;
        std::size_t next = 0;
    };
    // Each key lists its positions in b in order, and next only moves forward, so every b item is
    // paired at most once. For a = [x, y], b = [y, x], x pairs with b[1] after b[0] is added. y's
    // only position then lies behind nextB, so y is removed.
    std::unordered_map<std::uint64_t, Positions> byKey;
    for (std::uint32_t j = 0; j < b.size(); ++j) byKey[b[j]].at.push_back(j);
    std::vector<AlignedStep> steps;
    std::uint32_t nextB = 0;
    for (std::uint32_t i = 0; i < a.size(); ++i) {
        auto found = byKey.find(a[i]);
        if (found != byKey.end()) {
            Positions& positions = found->second;
            while (positions.next < positions.at.size() && positions.at[positions.next] < nextB) ++positions.next;
            if (positions.next < positions.at.size()) {
                std::uint32_t j = positions.at[positions.next++];
                for (; nextB < j; ++nextB) steps.push_back({AlignedStep::Added, 0, base + nextB});
                steps.push_back({AlignedStep::Paired, base + i, base + j});
                ++nextB;
                continue;
            }
        }
        steps.push_back({AlignedStep::Removed, base + i, 0});
    }
    for (; nextB < b.size(); ++nextB) steps.push_back({AlignedStep::Added, 0, base + nextB});
    return steps;
}

// The steps of one run of removed and added items, their coarse keys paired greedily.
void PairRun(const std::vector<std::uint32_t>& removed, const std::vector<std::uint32_t>& added, const KeyAt& before,
             const KeyAt& after, std::vector<AlignedStep>& out) {
    std::vector<std::uint64_t> a(removed.size());
    std::vector<std::uint64_t> b(added.size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = before(removed[i]);
    for (std::size_t j = 0; j < b.size(); ++j) b[j] = after(added[j]);
    // Runs with base 0, so indices are positions in removed and added, mapped back here; the side
    // a step does not use stays 0.
    for (AlignedStep step : PairGreedily(a, b, 0)) {
        if (step.kind != AlignedStep::Added) step.before = removed[step.before];
        if (step.kind != AlignedStep::Removed) step.after = added[step.after];
        out.push_back(step);
    }
}

} // namespace

void PairWithinRuns(Alignment& alignment, const KeyAt& before, const KeyAt& after) {
    std::vector<AlignedStep> steps;
    steps.reserve(alignment.middle.size());
    // The callback appends to the same steps vector as the loop, so a run's new steps land at the
    // point where ChangeRuns hands it over.
    ChangeRuns runs([&](const std::vector<std::uint32_t>& removed, const std::vector<std::uint32_t>& added) {
        PairRun(removed, added, before, after, steps);
    });
    for (AlignedStep step : alignment.middle) {
        if (runs.Take(step)) steps.push_back(step);
    }
    runs.End();
    alignment.middle = std::move(steps);
}

Alignment Align(std::uint32_t beforeSize, const KeyAt& before, std::uint32_t afterSize, const KeyAt& after) {
    Alignment alignment;
    const std::uint32_t n = beforeSize;
    const std::uint32_t m = afterSize;
    std::uint32_t prefix = 0;
    while (prefix < n && prefix < m && before(prefix) == after(prefix)) ++prefix;
    std::uint32_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && before(n - 1 - suffix) == after(m - 1 - suffix)) ++suffix;
    alignment.prefix = prefix;
    alignment.suffix = suffix;
    std::vector<std::uint64_t> a(n - prefix - suffix);
    std::vector<std::uint64_t> b(m - prefix - suffix);
    for (std::uint32_t i = 0; i < a.size(); ++i) a[i] = before(prefix + i);
    for (std::uint32_t j = 0; j < b.size(); ++j) b[j] = after(prefix + j);
    const auto base = static_cast<std::uint32_t>(prefix);
    // With one side empty, the steps are all removals or all additions, and no search is run.
    if (a.empty() || b.empty()) {
        for (std::uint32_t i = 0; i < a.size(); ++i) alignment.middle.push_back({AlignedStep::Removed, base + i, 0});
        for (std::uint32_t j = 0; j < b.size(); ++j) alignment.middle.push_back({AlignedStep::Added, 0, base + j});
        return alignment;
    }
    // The search keeps its reaches in 32 bits.
    constexpr std::size_t Largest = std::numeric_limits<std::int32_t>::max() / 2;
    std::optional<std::vector<AlignedStep>> found;
    // Larger middles, or a search that gives up, are paired greedily and flagged.
    if (a.size() < Largest && b.size() < Largest) found = MyersSearch(a, b, base).Run();
    if (found) {
        alignment.middle = std::move(*found);
    } else {
        alignment.middle = PairGreedily(a, b, base);
        alignment.greedy = true;
    }
    return alignment;
}

} // namespace marlith::structure

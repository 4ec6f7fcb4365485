// Lining up two sequences by their longest common subsequence, within its caps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/alignment.h"

namespace marlith::test {
namespace {

using structure::AlignedStep;

// The alignment as diff(1) would print it: " x" paired, "-x" removed, "+x" added.
std::string Script(const std::string& a, const std::string& b, bool pairRuns = false) {
    // Each character's key is its byte value, taken unsigned so bytes above 127 do not become
    // negative.
    auto keyA = [&a](std::uint32_t i) -> std::uint64_t { return static_cast<unsigned char>(a[i]); };
    auto keyB = [&b](std::uint32_t i) -> std::uint64_t { return static_cast<unsigned char>(b[i]); };
    // Pairs positions of a and b whose keys match, following a longest common subsequence.
    structure::Alignment alignment =
        structure::Align(static_cast<std::uint32_t>(a.size()), keyA, static_cast<std::uint32_t>(b.size()), keyB);
    // Upper and lower case as one coarser key.
    auto coarseA = [&a](std::uint32_t i) -> std::uint64_t { return std::tolower(a[i]); };
    auto coarseB = [&b](std::uint32_t i) -> std::uint64_t { return std::tolower(b[i]); };
    // Pairs removed and added items that match on the coarse key. The cases show a removed X and
    // an added x becoming one pair, " Xx".
    if (pairRuns) structure::PairWithinRuns(alignment, coarseA, coarseB);
    std::string script;
    alignment.ForEach(static_cast<std::uint32_t>(a.size()), static_cast<std::uint32_t>(b.size()), [&](AlignedStep step) {
        switch (step.kind) {
        // A paired step prints both characters, so " Xx" shows a pair that matched only on the
        // coarse key.
        case AlignedStep::Paired: script += std::string(" ") + a[step.before] + b[step.after]; break;
        case AlignedStep::Removed: script += std::string("-") + a[step.before]; break;
        case AlignedStep::Added: script += std::string("+") + b[step.after]; break;
        }
    });
    return script;
}

TEST(Alignment, FollowsTheLongestCommonSubsequence) {
    struct Case {
        std::string a, b, script;
        bool pairRuns = false;
    };
    // Where several subsequences of the same length exist, the script fixes which one is chosen.
    // "abcabba" against "cbabac" pairs c, a, b, a, four in all.
    const Case cases[] = {
        {"", "", ""},
        {"abc", "abc", " aa bb cc"},
        {"aaaa", "aaaaa", " aa aa aa aa+a"},
        {"abcabba", "cbabac", "-a-b cc+b aa bb-b aa+c"},
        {"xabc", "abcx", "-x aa bb cc+x"},
        {"abc", "", "-a-b-c"},
        {"", "ab", "+a+b"},
        {"abXcd", "abycd", " aa bb-X+y cc dd"},
        {"abXcd", "abxcd", " aa bb Xx cc dd", true},
        {"abXYcd", "abzxcd", " aa bb-X-Y+z+x cc dd"},
        {"abXYcd", "abzxcd", " aa bb+z Xx-Y cc dd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(Script(c.a, c.b, c.pairRuns), c.script);
    }
}

// Past the cap on edits the middle is paired greedily: still a common subsequence, and
// never more steps than the two sequences hold.
TEST(Alignment, PastItsCapPairsGreedilyInOrder) {
    // Three times the edit cap. a gives each item with i % 3 == 0 a unique key, and b does the
    // same for i % 3 == 1, so only the i % 3 == 2 items match. The 2 * MaxAlignedEdits edits
    // needed exceed the cap.
    std::vector<std::uint64_t> a, b;
    for (std::uint64_t i = 0; i < 3 * structure::MaxAlignedEdits; ++i) {
        a.push_back(i % 3 == 0 ? 1000000 + i : i);
        b.push_back(i % 3 == 1 ? 2000000 + i : i);
    }
    auto keyA = [&a](std::uint32_t i) { return a[i]; };
    auto keyB = [&b](std::uint32_t i) { return b[i]; };
    structure::Alignment alignment =
        structure::Align(static_cast<std::uint32_t>(a.size()), keyA, static_cast<std::uint32_t>(b.size()), keyB);
    EXPECT_TRUE(alignment.greedy);
    std::size_t paired = 0, steps = 0;
    std::uint32_t lastA = 0, lastB = 0;
    bool inOrder = true;
    alignment.ForEach(static_cast<std::uint32_t>(a.size()), static_cast<std::uint32_t>(b.size()), [&](AlignedStep step) {
        ++steps;
        if (step.kind != AlignedStep::Paired) return;
        // Pairs must move strictly forward in both sequences and join equal keys; the first pair
        // has nothing before it to compare with.
        inOrder = inOrder && (paired == 0 || (step.before > lastA && step.after > lastB)) && a[step.before] == b[step.after];
        lastA = step.before;
        lastB = step.after;
        ++paired;
    });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(paired, a.size() / 3); // the items i % 3 == 2, all in common
    // Each item of either sequence falls in exactly one step, and a pair covers one from each, so
    // steps = |a| + |b| - paired.
    EXPECT_EQ(steps, a.size() + b.size() - paired);
}

} // namespace
} // namespace marlith::test

// Two plans composed into one: OUT as the second makes it of the first's OUT, every
// byte of IN in OUT or OUT.rest, and the changes at their offsets in IN.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fuzz/repair_promises.h"
#include "repair/apply_memory.h"
#include "repair/plan.h"
#include "repair/plan_composition.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

using repair::Change;
using repair::Piece;
using repair::Plan;
using repair::RestRange;

// Twenty distinct letters, so each byte's IN offset shows in the output: 'A' is 0, 'E' is 4, 'T'
// is 19.
const Bytes In = Text("ABCDEFGHIJKLMNOPQRST");

// A piece that copies length bytes of IN from `from`.
Piece Copy(std::uint64_t from, std::uint64_t length) { return Piece{from, length, {}, true}; }
// New bytes that stand for sourceLength bytes of IN at source. An empty text drops those bytes,
// and a sourceLength of 0 inserts the text.
Piece Literal(std::string_view text, std::uint64_t source, std::uint64_t sourceLength) {
    return Piece{source, sourceLength, Text(text), false};
}

// outLength is the sum of the pieces' lengths, so it always agrees with what the pieces produce.
Plan PlanOf(std::vector<Piece> pieces, std::vector<RestRange> rest, std::uint64_t inLength,
            std::vector<Change> changes = {}) {
    Plan plan;
    for (const Piece& piece : pieces) plan.outLength += piece.Length();
    plan.pieces = std::move(pieces);
    plan.rest = std::move(rest);
    plan.changes = std::move(changes);
    plan.inLength = inLength;
    return plan;
}

// Shows byte mismatches as text in failure messages.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct Case {
    const char* name;
    Plan first;
    Plan second; // on first's OUT
    // Expected OUT.rest of the composed plan, as text.
    const char* rest;      // OUT.rest of the composed plan
};

TEST(PlanComposition, MakesOfInWhatTheSecondMakesOfTheFirstsOut) {
    const Case cases[] = {
        {"a header rewritten, then moved after the bytes after it",
         PlanOf({Copy(0, 4), Literal("xy", 4, 2), Copy(6, 14)}, {}, 20), PlanOf({Copy(10, 10), Copy(0, 10)}, {}, 20), ""},
        {"new bytes written over again", PlanOf({Copy(0, 4), Literal("xy", 4, 2), Copy(6, 14)}, {}, 20),
         PlanOf({Copy(0, 4), Literal("zw", 4, 2), Copy(6, 14)}, {}, 20), ""},
        {"a pad byte dropped stays dropped", PlanOf({Copy(0, 5), Literal("", 5, 1), Copy(6, 14)}, {}, 20),
         PlanOf({Copy(0, 10), Literal("!", 10, 1), Copy(11, 8)}, {}, 19), ""},
        {"a pad byte dropped at the end of OUT", PlanOf({Copy(0, 19), Literal("", 19, 1)}, {}, 20),
         PlanOf({Literal("ab", 0, 2), Copy(2, 17)}, {}, 19), ""},
        {"bytes the second leaves out, a new header among them, go to OUT.rest as IN's",
         PlanOf({Copy(0, 4), Literal("12345678", 4, 8), Copy(12, 8)}, {RestRange{18, 2, "a", "a"}}, 20),
         PlanOf({Copy(0, 4), Copy(16, 2)}, {RestRange{4, 12, "b", "b"}}, 18), "EFGHIJKLMNOPST"},
        {"an inserted header left out leaves nothing of IN out", PlanOf({Copy(0, 10), Literal("ds64", 10, 0), Copy(10, 10)}, {}, 20),
         PlanOf({Copy(0, 10), Copy(14, 10)}, {RestRange{10, 4, "b", "b"}}, 24), ""},
        {"part of an inserted header written over", PlanOf({Copy(0, 10), Literal("ds64", 10, 0), Copy(10, 10)}, {}, 20),
         PlanOf({Copy(0, 12), Literal("X", 12, 1), Copy(13, 11)}, {}, 24), ""},
        {"bytes inserted after bytes the first replaced with more", PlanOf({Copy(0, 4), Literal("xyz", 4, 2), Copy(6, 14)}, {}, 20),
         PlanOf({Copy(0, 7), Literal("++", 7, 0), Copy(7, 14)}, {}, 21), ""},
    };
    // Each case applies the second plan to the first's OUT to get the reference. For example, in
    // the first case the first plan's OUT is "ABCDxyGHIJKLMNOPQRST", and the second's is
    // "KLMNOPQRSTABCDxyGHIJ"; the composed plan must produce it from IN in one step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        structure::ByteSource in = structure::ByteSource::FromMemory(In);
        repair::RepairedBytes once = repair::ApplyInMemory(c.first, in);
        structure::ByteSource firstOut = structure::ByteSource::FromMemory(once.out);
        Bytes twice = repair::ApplyInMemory(c.second, firstOut).out;

        std::optional<Plan> composed = repair::ComposePlans(c.first, c.second);
        ASSERT_TRUE(composed);
        repair::RepairedBytes direct = repair::ApplyInMemory(*composed, in);
        EXPECT_EQ(AsText(direct.out), AsText(twice));
        // The composed plan's recorded length must match the bytes applying both plans actually
        // gives.
        EXPECT_EQ(composed->outLength, twice.size());
        EXPECT_EQ(AsText(direct.rest), c.rest);
        // No byte of IN may be missing from both OUT and OUT.rest of the composed plan.
        EXPECT_EQ(fuzz::ByteLeftOut(*composed), std::nullopt);
    }
}

TEST(PlanComposition, OverwritesTwiceAreStillOverwrites) {
    Plan first = PlanOf({Copy(0, 4), Literal("xy", 4, 2), Copy(6, 14)}, {}, 20);
    Plan second = PlanOf({Copy(0, 4), Literal("zw", 4, 2), Copy(6, 4), Literal("q", 10, 1), Copy(11, 9)}, {}, 20);
    std::optional<Plan> composed = repair::ComposePlans(first, second);
    ASSERT_TRUE(composed);
    // Two replacements of equal length compose into a plan that still only overwrites bytes in
    // place.
    EXPECT_TRUE(composed->OverwritesOnly());
}

// New bytes that stand for a run of IN of another length as a whole: a part of them
// stands for no part of IN.
TEST(PlanComposition, RefusesToSplitBytesThatReplaceARunAsAWhole) {
    // "abc" stands for IN's first five bytes as a whole. The second plan overwrites OUT's byte 1,
    // which stands for no single byte of IN, so composing gives nullopt.
    Plan first = PlanOf({Literal("abc", 0, 5), Copy(5, 15)}, {}, 20);
    Plan second = PlanOf({Copy(0, 1), Literal("Z", 1, 1), Copy(2, 16)}, {}, 18);
    EXPECT_EQ(repair::ComposePlans(first, second), std::nullopt);
}

TEST(PlanComposition, TellsTheChangesAtTheirOffsetsInIn) {
    Plan first = PlanOf({Copy(0, 4), Literal("", 4, 2), Copy(6, 14)}, {}, 20,
                        {Change{4, "pad", "dropped", false}, Change{12, "size", "set to 1", false}});
    // The second's offsets are in the first's OUT. The first dropped 2 bytes at 4, so offsets 10
    // and 16 map to IN offsets 12 and 18. At 12, the second's "set to 2" takes the first's "set to
    // 1" place, and the note at 10 does not appear.
    Plan second = PlanOf({Copy(0, 18)}, {}, 18,
                         {Change{10, "size", "set to 2", false}, Change{10, "size", "left", true}, Change{16, "late", "found", false}});
    std::optional<Plan> composed = repair::ComposePlans(first, second);
    ASSERT_TRUE(composed);
    std::vector<std::string> lines;
    for (const Change& change : composed->changes) {
        lines.push_back(std::to_string(change.offset) + " " + change.code + " " + change.message);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"4 pad dropped", "12 size set to 2", "18 late found"}));
}

// Each plan says where its ranges went in its own OUT.rest; composed, OUT.rest holds
// both plans' ranges in the order of IN, and the lines say where they are now.
TEST(PlanComposition, SaysAnewWhereTheRangesGoInOutRest) {
    Plan first = PlanOf({Copy(0, 4), Literal("12345678", 4, 8), Copy(12, 6)}, {RestRange{18, 2, "a", "a"}}, 20);
    Plan second = PlanOf({Copy(0, 4), Copy(16, 2)}, {RestRange{4, 12, "b", "b"}}, 18);
    // ListRest adds to each plan the changes that say where its rest ranges went in its own
    // OUT.rest.
    repair::ListRest(first);
    repair::ListRest(second);
    std::optional<Plan> composed = repair::ComposePlans(first, second);
    ASSERT_TRUE(composed);
    std::vector<std::string> lines;
    for (const Change& change : composed->changes) lines.push_back(std::to_string(change.offset) + " " + change.message);
    // The second's 12 bytes at its IN offset 4 map to IN offset 4 and come first in OUT.rest. The
    // first's 2 bytes at 18 follow them at OUT.rest offset 12.
    EXPECT_EQ(lines, (std::vector<std::string>{"4 12 bytes (b) moved to OUT.rest at 0", "18 2 bytes (a) moved to OUT.rest at 12"}));
}

} // namespace
} // namespace marlith::test

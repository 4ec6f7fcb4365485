// The tree's spool hands back what it was given, in order, from memory or from its
// temporary file, and stops taking lines past its limit.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "structure/tree_spool.h"

namespace marlith::test {
namespace {

using structure::TreeSpool;

// What a spool hands back, as text: each chunk's place in brackets, lines as they are.
class Replay : public structure::TreeLines {
public:
    void ChunkStart(const structure::ChunkPlace& place) override {
        text += "<" + std::to_string(place.offset) + "-" + std::to_string(place.end) + " " + std::to_string(place.depth) +
                ">";
    }
    bool Lines(std::string_view lines) override {
        text += lines;
        return true;
    }
    void ChunkEnd() override { text += "</>"; }

    std::string text;
};

// `chunks` chunks of `lines` lines each into `spool`, every other one whole; returns
// what the replay must show.
std::string Fill(TreeSpool& spool, int chunks, int lines) {
    std::string expected;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        structure::ChunkPlace place{static_cast<std::uint64_t>(chunk) * 1'000'000'007, 0, chunk % 40};
        place.end = place.offset + 1'000'000'000;
        expected += "<" + std::to_string(place.offset) + "-" + std::to_string(place.end) + " " +
                    std::to_string(place.depth) + ">";
        std::string text;
        for (int line = 0; line < lines; ++line) {
            text += "chunk " + std::to_string(chunk) + " line " + std::to_string(line) + "\n";
        }
        expected += text + "</>";
        if (chunk % 2 == 0) {
            EXPECT_TRUE(spool.Chunk(place, text));
            continue;
        }
        spool.ChunkStart(place);
        EXPECT_TRUE(spool.Lines(text));
        spool.ChunkEnd();
    }
    return expected;
}

TEST(TreeSpool, HandsBackWhatItWasGivenFromMemoryOrItsFile) {
    struct Case {
        const char* what;
        int chunks;
        int lines;
    };
    const Case cases[] = {
        {"nothing", 0, 0},
        {"in memory", 10, 3},
        {"past the memory kept, in the file", 100'000, 2},
        {"one chunk whose lines alone are more than the memory kept", 1, 100'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeSpool spool(std::numeric_limits<std::uint64_t>::max());
        std::string expected = Fill(spool, c.chunks, c.lines);
        Replay replay;
        ASSERT_TRUE(spool.ReadBack(replay));
        EXPECT_FALSE(spool.Failed());
        EXPECT_TRUE(replay.text == expected) << "the replay differs from what was spooled";
    }
}

TEST(TreeSpool, StopsTakingLinesOncePastItsLimit) {
    TreeSpool spool(10);
    EXPECT_TRUE(spool.Lines("12345\n"));  // 6 bytes
    EXPECT_FALSE(spool.Lines("12345\n")); // 12: taken, as the lines that cross the limit
    EXPECT_FALSE(spool.Lines("more\n"));  // not taken
    spool.ChunkStart({0, 8, 0});        // not kept
    Replay replay;
    ASSERT_TRUE(spool.ReadBack(replay));
    EXPECT_EQ(replay.text, "12345\n12345\n");
}

} // namespace
} // namespace marlith::test

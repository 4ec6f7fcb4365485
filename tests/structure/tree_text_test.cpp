#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "structure/recorder.h"
#include "structure/tree_text.h"
#include "support/riff_builder.h"

namespace marlith::test {
namespace {

std::string TreeOf(const Bytes& bytes, bool colour = false) {
    structure::ByteSource source = structure::ByteSource::FromMemory(bytes);
    std::string text;
    structure::WriteTree(source, [&](std::string_view piece) { text += piece; }, colour);
    return text;
}

TEST(StructureTree, OneIndentedLinePerChunkWithFindingsUnderTheirChunk) {
    // A list at 12 holding a damaged header at 24 (skipped) and abcd at 32; an odd
    // chunk at 42 whose pad byte is '!'; one byte left in the form, whose own size is
    // odd with no pad byte before the end of the file.
    Bytes file = Text("RIFF") + Le32(45) + Text("TEST") +
                 List("zzzz", {Bytes{1, 2, 3, 4} + Le32(999), Chunk("abcd", Text("cd"))}) +
                 RawChunk("odd!", 1, Text("x")) + Text("!z");
    std::string expected =
        "RIFF 'TEST' at 0x0 (0): 45 bytes, pad byte missing\n"
        "  warning: pad-byte-missing: RIFF 'TEST' has an odd size (45) and the file ends right after it, "
        "without the pad byte\n"
        "  LIST 'zzzz' at 0xC (12): 22 bytes\n"
        "    abcd at 0x20 (32): 2 bytes\n"
        "      error: resynchronised: the walk skipped 8 bytes that make no chunk, from offset 24, and went on "
        "at this chunk\n"
        "  odd! at 0x2A (42): 1 byte, pad byte not zero\n"
        "    warning: pad-byte-non-zero: 'odd!' is followed by the pad byte 33, not 0\n"
        "warning: container-bytes-spare: RIFF 'TEST' ends with 1 byte, too few for a chunk\n";
    EXPECT_EQ(TreeOf(file), expected);
}

TEST(StructureTree, FindingsWithoutAChunkComeLast) {
    EXPECT_EQ(TreeOf(Text("JUNK")), "error: not-riff: the file starts with 'JUNK', not RIFF, RF64 or BW64\n");
    EXPECT_EQ(TreeOf(Riff("TEST", {}) + Text("TAG") + Zeros(5)),
              "RIFF 'TEST' at 0x0 (0): 4 bytes\n"
              "note: trailing-id3-tag: 8 bytes after the RIFF chunk: an ID3 tag, which RIFF readers skip\n");
}

TEST(StructureTree, ContainerFieldsComeAfterItsChildren) {
    // The DLS form sums up its instruments when it ends.
    Bytes file = Riff("DLS ", {Chunk("colh", Le32(0)), List("lins", {})});
    std::string tree = TreeOf(file);
    std::size_t list = tree.find("  LIST 'lins' at 0x18 (24): 4 bytes\n");
    std::size_t summary = tree.find("  summary of RIFF 'DLS ' - ");
    ASSERT_NE(list, std::string::npos) << tree;
    ASSERT_NE(summary, std::string::npos) << tree;
    EXPECT_LT(list, summary);
}

TEST(StructureTree, StoredSizeWhereItDiffers) {
    Bytes file = Text("RIFF") + Le32(28) + Text("TEST") + RawChunk("data", 1000, Zeros(16));
    std::string tree = TreeOf(file);
    EXPECT_NE(tree.find("  data at 0xC (12): 16 bytes (stored 1,000)\n"), std::string::npos) << tree;
}

TEST(StructureTree, IndentationStopsGrowingAtDepth32) {
    // 1,203 lists nested in the form, each at 12 bytes after its parent; the innermost
    // holds an odd chunk at depth 1,204 whose pad byte is '!'.
    Bytes nested = RawChunk("odd!", 1, Text("x!"));
    for (int i = 0; i < 1203; ++i) nested = List("nest", {nested});
    std::string tree = TreeOf(Riff("TEST", {nested}));
    std::string deepest(64, ' ');
    EXPECT_NE(tree.find("\n" + std::string(62, ' ') + "LIST 'nest' at 0x174 (372): "), std::string::npos);
    EXPECT_NE(tree.find("\n" + deepest + "LIST 'nest' at 0x180 (384): "), std::string::npos);
    EXPECT_NE(tree.find("\n" + deepest + "[depth 33] LIST 'nest' at 0x18C (396): "), std::string::npos);
    EXPECT_NE(tree.find("\n" + deepest + "[depth 1,204] odd! at 0x3870 (14,448): 1 byte, pad byte not zero\n" + deepest +
                        "[depth 1,205] warning: pad-byte-non-zero: "),
              std::string::npos);
    // Every line is bounded, however deep the file.
    std::size_t longest = 0;
    for (std::size_t start = 0, end; start < tree.size(); start = end + 1) {
        end = tree.find('\n', start);
        longest = std::max(longest, end - start);
    }
    EXPECT_LT(longest, 200u);
}

TEST(StructureTree, ControlBytesNeverReachTheText) {
    Bytes file = Riff("TEST", {Chunk("\x1B[2J", Zeros(2))});
    std::string tree = TreeOf(file);
    EXPECT_EQ(tree.find('\x1B'), std::string::npos) << tree;
    EXPECT_NE(tree.find("\\x1B[2J at 0xC (12)"), std::string::npos) << tree;
}

TEST(StructureTree, ColourMarksSeveritiesOnlyWhenAsked) {
    Bytes file = Riff("TEST", {}) + Zeros(3);
    EXPECT_EQ(TreeOf(file, false).find('\x1B'), std::string::npos);
    EXPECT_NE(TreeOf(file, true).find("\x1B[1;33mwarning\x1B[0m: trailing-bytes"), std::string::npos);
}

} // namespace
} // namespace marlith::test

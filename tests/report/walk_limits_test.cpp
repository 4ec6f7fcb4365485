#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/walk_result.h"

namespace marlith::test {
namespace {

constexpr int WalkHeadersPerByte = 4;

int CountLines(const std::string& report) {
    return static_cast<int>(std::count(report.begin(), report.end(), '\n'));
}

int CountOf(const std::string& report, const std::string& piece) {
    int count = 0;
    for (std::size_t at = report.find(piece); at != std::string::npos;
         at = report.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

// An empty chunk, then a list with 4 spare bytes that read "LIST": the list reads one
// more header there, a "LIST" whose size is the next unit's "pad " (543449456), and
// that list walks every later unit again, starting at the next unit's own list.
Bytes OverlappingUnit() {
    return RawChunk("pad ", 0) + RawChunk("LIST", 8, Text("blk LIST"));
}

TEST(WalkLimits, ListsThatEachWalkTheRestAgainEndTheWalk) {
    constexpr int Units = 16; // walked in full: over 200,000 headers
    Bytes units;
    for (int i = 0; i < Units; ++i) units = units + OverlappingUnit();
    Bytes file = Text("RIFF") + Le32(4 + static_cast<std::int64_t>(units.size())) +
                 Text("WAVE") + units;

    std::string report = ReportOf(file);

    // The walk follows the rules as long as it goes on...
    std::string nul4(4, '\0');
    EXPECT_EQ(report.substr(0, 200),
              Crlf("RIFF 'WAVE' (wave file)\n"
                   "        <pad > (0 bytes)\n"
                   "                \"\"\n"
                   "        LIST 'blk ' (8 bytes)\n"
                   "                LIST '" + nul4 + "' (543449456 bytes)\n"
                   "                        LIST 'blk ' (8 bytes)\n"
                   "                                LIST '" + nul4 + "' (543449456 bytes)\n")
                  .substr(0, 200));
    // ...but ends after a number of headers in proportion to the file, each giving at
    // most two lines.
    EXPECT_LE(CountLines(report), 2 * WalkHeadersPerByte * static_cast<int>(file.size()));
}

TEST(WalkLimits, ChunksWalkedTwiceAtFourBytesEachAreShownInFull) {
    // Chunks of size -4 follow each other every 4 bytes, the densest a run of chunks
    // can be. The list's extra header is a "LIST" sized by the "pad " after it, which
    // walks the same run again to the end of the file.
    constexpr int Words = 1000;
    Bytes run;
    for (int i = 0; i < Words; ++i) run = run + Le32(-4);
    Bytes body = RawChunk("LIST", 8, Text("blk LIST")) + Text("pad ") + run;
    Bytes file = Text("RIFF") + Le32(4 + static_cast<std::int64_t>(body.size())) +
                 Text("WAVE") + body;

    std::string report = ReportOf(file);

    std::string denseHeader = "<\xFC\xFF\xFF\xFF> (-4 bytes)";
    // The form walks "pad " and then a header at each word but the last, whose size
    // lies past the end; the list's extra "LIST" does the same from the third word on.
    EXPECT_EQ(CountOf(report, denseHeader), (Words - 1) + (Words - 2));
    EXPECT_EQ(CountOf(report, "<\xFC\xFF\xFF\xFF> (0 bytes)"), 2);
    std::string formEnd = Crlf("        <\xFC\xFF\xFF\xFF> (0 bytes)\n                \"\"\n");
    EXPECT_TRUE(report.ends_with(formEnd));
}


// A chain of lists, each the only child of the one before: a file of 12 bytes a level
// whose report grows with the square of the depth, 8 spaces more on every line.
Bytes NestedLists(int depth) {
    Bytes inner;
    for (int level = depth; level > 0; --level) inner = List("abcd", {inner});
    return Riff("WAVE", {inner});
}

TEST(WalkLimits, AReportStopsAtSixtyFourBytesPerByteOfTheFileWithCompleteLines) {
    constexpr int Depth = 1000;
    Bytes file = NestedLists(Depth);
    const std::int64_t limit = 64 * static_cast<std::int64_t>(file.size()) + 1048576;

    // The lines the walk would write without a limit, and those of them that fit.
    std::string expected = "RIFF 'WAVE' (wave file)\r\n";
    for (int level = 1; level <= Depth; ++level) {
        std::int64_t size = 4 + 12 * static_cast<std::int64_t>(Depth - level);
        std::string line = std::string(8 * static_cast<std::size_t>(level), ' ') + "LIST 'abcd' (" +
                           std::to_string(size) + " bytes)\r\n";
        if (static_cast<std::int64_t>(expected.size() + line.size()) > limit) break;
        expected += line;
    }
    ASSERT_LT(CountLines(expected), Depth + 1); // the case must reach the limit

    for (bool lengthError : {false, true}) {
        SCOPED_TRACE(lengthError ? "with a length error" : "sound header");
        Bytes damaged = file;
        if (lengthError) damaged[4] = 0xFF; // a size past the end of the file
        WalkResult result = Walk(damaged);
        EXPECT_EQ(result.report, expected);
        EXPECT_EQ(result.caption, std::string(lengthError ? " - RIFF length error!" : "") +
                                      " - Report too large!");
    }
}

TEST(WalkLimits, TheCallersLimitKeepsTheLinesThatFitWhole) {
    const Bytes file = Riff("WAVE", {Chunk("data", {})});
    const std::string formLine = "RIFF 'WAVE' (wave file)\r\n";
    const std::string dataLine = "        <data> (waveform data - 0 bytes)\r\n";
    struct Case {
        std::int64_t limit;
        std::string report;
        std::string caption;
    };
    const Case cases[] = {
        {0, "", " - Report too large!"},
        {static_cast<std::int64_t>(formLine.size()) - 1, "", " - Report too large!"},
        {static_cast<std::int64_t>(formLine.size()), formLine, " - Report too large!"},
        {static_cast<std::int64_t>(formLine.size() + dataLine.size()) - 1, formLine, " - Report too large!"},
        {static_cast<std::int64_t>(formLine.size() + dataLine.size()), formLine + dataLine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        WalkContext ctx;
        ctx.maxReportBytes = c.limit;
        std::string caption;
        ctx.window.AppendToCaption = [&](std::string_view note) { caption += note; };
        WalkOutcome outcome = ReadRiffBytes(ctx, file);
        EXPECT_EQ(ctx.report.ReportText, c.report);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(outcome.reportTooLarge, !c.caption.empty());
    }
}

} // namespace
} // namespace marlith::test

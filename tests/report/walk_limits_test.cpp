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

} // namespace
} // namespace marlith::test

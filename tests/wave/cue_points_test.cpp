/*
 * Checks the listings of the WAVE cue-point and playlist decoders. Each case builds a chunk body
 * from a count and fixed-size records, runs one decoder over it, and compares the report text and
 * where reading stopped. Counts of zero, of 32 or more, and negative counts list nothing and leave
 * the position just after the count. Records run up to the end of the file, and, in a whole file
 * walked by ReportOf, past their own chunk into the next one.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "report/decoders/wave/wave_chunks.h"
#include "run_decoder.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// A 24-byte cue point: id, playlist position, the "data" chunk ID, chunk start, block start and
// sample offset, in that order. This is why each listed cue moves the position by 24.
Bytes CueRecord(std::int64_t id, std::int64_t playPosition, std::int64_t chunkStart,
                std::int64_t blockStart, std::int64_t sampleOffset) {
    return Le32(id) + Le32(playPosition) + Text("data") + Le32(chunkStart) + Le32(blockStart) +
           Le32(sampleOffset);
}

// A 12-byte playlist segment: id, length in samples and repeat count.
Bytes Segment(std::int64_t id, std::int64_t length, std::int64_t repeats) {
    return Le32(id) + Le32(length) + Le32(repeats);
}

struct Case {
    const char* name;
    Bytes body;
    std::string expected;
    // Where the decoder stood when done: 4 for the count, plus 24 for each listed cue or 12 for
    // each listed segment. For example, thirty-one cues give 4 + 31 * 24 = 748.
    std::int64_t bytesRead;
};

// Runs each body through the decoder alone. It checks the text (with plain line breaks turned into
// CR LF) and the position, and the case name tags any failure.
void ExpectListings(void (*decode)(WalkContext&), std::span<const Case> cases) {
    for (const Case& c : cases) {
        DecoderRun run = RunDecoder(c.body, decode);
        EXPECT_EQ(run.report, Crlf(c.expected)) << c.name;
        EXPECT_EQ(run.position, c.bytesRead) << c.name;
    }
}

TEST(ShowCuePoints, OneLinePerCuePoint) {
    Bytes thirtyOne = Le32(31);
    std::string thirtyOneLines;
    // Record i has sample offset i and zero starts, so its line shows the offset alone.
    for (int i = 1; i <= 31; ++i) {
        thirtyOne = thirtyOne + CueRecord(i, 0, 0, 0, i);
        thirtyOneLines += '#';
        thirtyOneLines += std::to_string(i);
        thirtyOneLines += ": sample ";
        thirtyOneLines += std::to_string(i);
        thirtyOneLines += " (playlist position 0)\n";
    }
    // In the top-bit case, chunk start 0x80000000 and block start -5 drop out of the line, and
    // offset 0xFFFFFFFF prints as -1. An id whose four bytes are letters prints as them, so
    // 0x64636261 prints as abcd.
    const Case cases[] = {
        {"no cue points", Le32(0) + CueRecord(1, 0, 0, 0, 0), "", 4},
        {"sample offset alone", Le32(1) + CueRecord(1, 0, 0, 0, 120),
         "#1: sample 120 (playlist position 0)\n", 28},
        {"block start", Le32(1) + CueRecord(1, 0, 0, 4096, 120),
         "#1: sample 4096 + 120 (playlist position 0)\n", 28},
        {"chunk start", Le32(1) + CueRecord(1, 0, 8, 0, 120),
         "#1: sample 8 + 120 (playlist position 0)\n", 28},
        {"chunk and block start", Le32(1) + CueRecord(1, 2, 8, 4096, 120),
         "#1: sample 8 + 4096 + 120 (playlist position 2)\n", 28},
        {"top bit set: starts left out, offsets negative",
         Le32(1) + CueRecord(0x64636261, -1, 0x80000000, -5, 0xFFFFFFFF),
         "#abcd: sample -1 (playlist position -1)\n", 28},
        {"31 cue points", thirtyOne, thirtyOneLines, 4 + 31 * 24},
        {"32 cue points list nothing", Le32(32) + CueRecord(1, 0, 0, 0, 0), "", 4},
        {"negative count", Le32(-1) + CueRecord(1, 0, 0, 0, 0), "", 4},
    };
    ExpectListings(ShowCuePoints, cases);
}

TEST(ShowPlaylist, OneLinePerSegment) {
    // Segment fields print as signed 32-bit numbers, so length -1 stays -1. The count -2147483648
    // lists nothing.
    const Case cases[] = {
        {"two segments", Le32(2) + Segment(1, 1000, 3) + Segment(0x64636261, -1, 0),
         "#1: 1000 samples x 3 repeats\n#abcd: -1 samples x 0 repeats\n", 28},
        {"no segments", Le32(0) + Segment(1, 1, 1), "", 4},
        {"32 segments list nothing", Le32(32) + Segment(1, 1, 1), "", 4},
        {"negative count", Le32(-2147483648) + Segment(1, 1, 1), "", 4},
    };
    ExpectListings(ShowPlaylist, cases);
}

// Records stop at the end of the file: one that starts inside it is read (zeros
// beyond the end), one that would start at the end is not.
TEST(CueAndPlaylist, RecordsStopAtTheEndOfTheFile) {
    struct StopCase {
        const char* name;
        void (*decode)(WalkContext&);
        Bytes body;
        const char* expected;
    };
    // In the cut-short cue case, the second record has only its id 2 and position 9, so its starts
    // and offset read as zeros. The third record would start at the end of the file and is not
    // read.
    const StopCase cases[] = {
        {"cue: count beyond the records", ShowCuePoints, Le32(30) + CueRecord(1, 0, 0, 0, 5),
         "#1: sample 5 (playlist position 0)\n"},
        {"cue: last record cut short", ShowCuePoints,
         Le32(3) + CueRecord(1, 0, 0, 0, 5) + Le32(2) + Le32(9),
         "#1: sample 5 (playlist position 0)\n#2: sample 0 (playlist position 9)\n"},
        {"cue: nothing after the count", ShowCuePoints, Le32(5), ""},
        {"playlist: count beyond the records", ShowPlaylist, Le32(31) + Segment(1, 10, 2),
         "#1: 10 samples x 2 repeats\n"},
        {"playlist: last record cut short", ShowPlaylist,
         Le32(3) + Segment(1, 10, 2) + Le32(4),
         "#1: 10 samples x 2 repeats\n#4: 0 samples x 0 repeats\n"},
    };
    // Only the text is compared here; where a record past the end leaves the position is not
    // checked.
    for (const StopCase& c : cases) {
        EXPECT_EQ(RunDecoder(c.body, c.decode).report, Crlf(c.expected)) << c.name;
    }
}

// A count larger than the chunk reads on into the next chunk; the walk still goes on
// with that chunk.
TEST(ShowCuePoints, CountBeyondTheChunkReadsTheNextChunk) {
    // The cue chunk declares 2 records but holds one, so the second is read from the data chunk.
    // Its ID gives the id "data" and its size 16 gives the playlist position. After 12 zeros
    // (chunk ID, chunk start, block start), the 77 becomes the sample offset.
    Bytes file = Riff("WAVE", {Chunk("cue ", Le32(2) + CueRecord(1, 0, 0, 0, 7)),
                               Chunk("data", Zeros(12) + Le32(77))});
    EXPECT_EQ(ReportOf(file), Crlf(R"(RIFF 'WAVE' (wave file)
        <cue > (cue points)
                #1: sample 7 (playlist position 0)
                #data: sample 77 (playlist position 16)
        <data> (waveform data - 16 bytes)
)"));
}

} // namespace
} // namespace marlith::test

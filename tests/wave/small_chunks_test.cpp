// The "fact", "DISP" and "PEAK" chunks, each walked inside a WAVE file.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "report/decoders/wave/wave_chunks.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

constexpr std::int32_t SmallestSize = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t LargestSize = std::numeric_limits<std::int32_t>::max();
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

Bytes LeFloat(float value) { return Le32(std::bit_cast<std::uint32_t>(value)); }

Bytes PeakEntry(float value, int frame) { return LeFloat(value) + Le32(frame); }

// Version 1, timestamp 100 seconds.
const Bytes PeakHeader = Le32(1) + Le32(100);

struct ChunkCase {
    const char* name;
    Bytes chunk;
    std::string body;   // the lines under the chunk's header line
    bool dataAfter;     // a data chunk follows; otherwise the file ends with the chunk
    bool faults = false; // the walk ends inside the chunk
};

// The report of a WAVE file holding `chunk`, then a data chunk when `dataAfter`.
std::string ExpectedReport(const ChunkCase& c) {
    std::string id(c.chunk.begin(), c.chunk.begin() + 4);
    std::string description = id == "fact"   ? "waveform length"
                              : id == "DISP" ? "displayable object"
                                             : "peak positions";
    std::string expected = "RIFF 'WAVE' (wave file)\r\n" +
                           Indented(1, "<" + id + "> (" + description + ")\n") +
                           Indented(2, c.body);
    if (c.dataAfter && !c.faults) expected += Indented(1, "<data> (waveform data - 2 bytes)\n");
    return expected;
}

void CheckReports(const std::vector<ChunkCase>& cases) {
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = Chunk("data", Bytes{9, 9});
        Bytes file = Riff("WAVE", c.dataAfter ? std::vector<Bytes>{c.chunk, data}
                                              : std::vector<Bytes>{c.chunk});
        EXPECT_EQ(ReportOf(file), ExpectedReport(c));
    }
}

TEST(SampleCount, Report) {
    CheckReports({
        {"Zero", Chunk("fact", Le32(0)), "0 samples\n", true},
        {"Negative", Chunk("fact", Le32(-1)), "-1 samples\n", true},
        {"OnlyFirstFieldRead", Chunk("fact", Le32(1000) + Le32(7)), "1000 samples\n", true},
        // Two bytes at the end of the file, the rest reads as zeros.
        {"CutShort", RawChunk("fact", 4, Bytes{16, 1}), "272 samples\n", false},
    });
}

TEST(DisplayObject, Report) {
    CheckReports({
        {"Text", Chunk("DISP", Le32(1) + Text(std::string_view("Hello\0", 6))),
         "TEXT: \"Hello\"\n", true},
        {"OtherFormatNumber", Chunk("DISP", Le32(9) + Text("ab")),
         "CLIPBOARD FORMAT 9: \"ab\"\n", true},
        {"BinaryData", Chunk("DISP", Le32(8) + Bytes{0, 1, 2, 3}),
         "BITMAP: \"\xB7\xB7\xB7\xB7\"\n(0,1,2,3)\n", true},
        {"Size4PreviewsNothing", Chunk("DISP", Le32(12)), "WAVE: \"\"\n", true},
        // Size - 4 must not wrap round to a huge count.
        {"SmallestSize", RawChunk("DISP", SmallestSize, Le32(11) + Text("ab")), "RIFF: \"\"\n",
         false},
    });
}

TEST(Peak, Report) {
    CheckReports({
        {"HeaderOnly", Chunk("PEAK", PeakHeader), "Version 1 (Timestamp 100s)\n", true},
        // Size 0: the header is read from the data chunk that follows.
        {"HeaderReadWhateverTheSize", RawChunk("PEAK", 0),
         "Version 1635017060 (Timestamp 2s)\n", true},
        {"Size15ShowsNoEntry", RawChunk("PEAK", 15, PeakHeader + PeakEntry(1, 5)),
         "Version 1 (Timestamp 100s)\n", true},
        {"Size16", Chunk("PEAK", PeakHeader + PeakEntry(1, 5)),
         "Version 1 (Timestamp 100s)\nChannel 1: 0.00dB at frame 5\n", true},
        {"Size23", RawChunk("PEAK", 23, PeakHeader + PeakEntry(1, 5) + PeakEntry(2, 6)),
         "Version 1 (Timestamp 100s)\nChannel 1: 0.00dB at frame 5\n", true},
        {"ChannelsInEntryOrder",
         Chunk("PEAK",
               PeakHeader + PeakEntry(2, 10) + PeakEntry(0.5f, 20) + PeakEntry(0.25f, -1)),
         "Version 1 (Timestamp 100s)\n"
         "Channel 1: 6.02dB at frame 10\n"
         "Channel 2: -6.02dB at frame 20\n"
         "Channel 3: -12.04dB at frame -1\n",
         true},
        {"InfinityShowsInf", Chunk("PEAK", PeakHeader + PeakEntry(Infinity, 3)),
         "Version 1 (Timestamp 100s)\nChannel 1: infdB at frame 3\n", true},
        // A size far beyond the end of the file: the entries stop where the file does.
        {"LargestSizeStopsAtEndOfFile",
         RawChunk("PEAK", LargestSize, PeakHeader + PeakEntry(1, 1) + PeakEntry(10, 2)),
         "Version 1 (Timestamp 100s)\n"
         "Channel 1: 0.00dB at frame 1\n"
         "Channel 2: 20.00dB at frame 2\n",
         false},
        {"SmallestSize", RawChunk("PEAK", SmallestSize, PeakHeader + PeakEntry(1, 1)),
         "Version 1 (Timestamp 100s)\n", false},
        // A peak with no logarithm ends the walk: the earlier channel stays, nothing
        // of the faulting one is written and the data chunk is not shown.
        {"ZeroFaults", Chunk("PEAK", PeakHeader + PeakEntry(2, 1) + PeakEntry(0.0f, 2)),
         "Version 1 (Timestamp 100s)\nChannel 1: 6.02dB at frame 1\n", true, true},
        {"NegativeZeroFaults",
         Chunk("PEAK", PeakHeader + PeakEntry(2, 1) + PeakEntry(-0.0f, 2)),
         "Version 1 (Timestamp 100s)\nChannel 1: 6.02dB at frame 1\n", true, true},
        {"NegativeFaults", Chunk("PEAK", PeakHeader + PeakEntry(2, 1) + PeakEntry(-1, 2)),
         "Version 1 (Timestamp 100s)\nChannel 1: 6.02dB at frame 1\n", true, true},
        {"MinusInfinityFaults",
         Chunk("PEAK", PeakHeader + PeakEntry(2, 1) + PeakEntry(-Infinity, 2)),
         "Version 1 (Timestamp 100s)\nChannel 1: 6.02dB at frame 1\n", true, true},
        {"NaNFaults", Chunk("PEAK", PeakHeader + PeakEntry(2, 1) + PeakEntry(NaN, 2)),
         "Version 1 (Timestamp 100s)\nChannel 1: 6.02dB at frame 1\n", true, true},
    });
}

TEST(ClipboardFormatName, KindsAndFallback) {
    struct Case {
        std::int32_t format;
        std::string_view name;
    } cases[] = {
        {1, "TEXT"},     {7, "TEXT"},       {13, "TEXT"},     {2, "BITMAP"},
        {8, "BITMAP"},   {3, "METAFILE"},   {14, "METAFILE"}, {11, "RIFF"},
        {12, "WAVE"},    {0, "CLIPBOARD FORMAT 0"},           {9, "CLIPBOARD FORMAT 9"},
        {-2, "CLIPBOARD FORMAT -2"},        {SmallestSize, "CLIPBOARD FORMAT -2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClipboardFormatName(c.format), c.name) << c.format;
}

} // namespace
} // namespace marlith::test

#include <gtest/gtest.h>

#include "dls_report.h"

namespace marlith::test {
namespace {

const char* const Wsmp = "<wsmp> (sample parameters)";

Bytes Header(std::int64_t headerSize, int unityNote, int fineTune, std::int64_t attenuation,
             std::int64_t options, std::int64_t loopCount) {
    return Le32(headerSize) + Le16(unityNote) + Le16(fineTune) + Le32(attenuation) +
           Le32(options) + Le32(loopCount);
}

Bytes Loop(std::int64_t recordSize, std::int64_t type, std::int64_t start, std::int64_t length) {
    return Le32(recordSize) + Le32(type) + Le32(start) + Le32(length);
}

struct WaveSampleCase {
    const char* name;
    Bytes body;
    const char* lines;
};

void PrintTo(const WaveSampleCase& c, std::ostream* out) { *out << c.name; }

class WaveSample : public testing::TestWithParam<WaveSampleCase> {};

// "wsmp" is the last chunk of each file: a listing that runs on meets the end.
TEST_P(WaveSample, ShowsHeaderAndLoops) {
    const WaveSampleCase& c = GetParam();
    EXPECT_EQ(ReportOf(Riff("DLS ", {Chunk("wsmp", c.body)})), OneChunkReport(Wsmp, c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Records, WaveSample,
    testing::Values(
        WaveSampleCase{"PlainHeader", Header(20, 60, 0, 0, 0, 0),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        WaveSampleCase{"NegativeFields", Header(20, -1, -50, -5, 0, 0),
                       "MIDI root note -1\nFine tune -50\nGain -0.5dB\n"},
        WaveSampleCase{"BothFlags", Header(20, 60, 0, 0, 3, 0),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nNo bit truncation\n"
                       "No data compression\n"},
        WaveSampleCase{"CompressionFlagAlone", Header(20, 60, 0, 0, 0xFFFFFFFE, 0),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nNo data compression\n"},
        WaveSampleCase{"OtherFlagBits", Header(20, 60, 0, 0, 0xFFFFFFFC, 0),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        WaveSampleCase{"ForwardLoopRightAfterHeader",
                       Header(20, 60, 0, 0, 0, 1) + Loop(16, 0, 1000, 500),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                       "        mode 0 (forward)\n        start 1000\n        length 500\n"},
        WaveSampleCase{"LongerHeaderIsSkipped",
                       Header(24, 60, 0, 0, 0, 1) + Le32(-1) + Loop(16, 1, 2, 3),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                       "        mode 1\n        start 2\n        length 3\n"},
        WaveSampleCase{"ShortHeaderSkipsNothing",
                       Header(16, 60, 0, 0, 0, 1) + Loop(16, 2, 4, 6),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                       "        mode 2\n        start 4\n        length 6\n"},
        // The record's own size never changes the 16 bytes each loop takes.
        WaveSampleCase{"LoopSizeFieldIgnored",
                       Header(20, 60, 0, 0, 0, 2) + Loop(99, -1, -2, -3) + Loop(0, 0, 7, 8),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                       "        mode -1\n        start -2\n        length -3\nLoop #2\n"
                       "        mode 0 (forward)\n        start 7\n        length 8\n"},
        WaveSampleCase{"NegativeLoopCount",
                       Header(20, 60, 0, 0, 0, -1) + Loop(16, 0, 1, 1),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        // A damaged count lists the loops the file holds, the last one cut short
        // reading zeros, then ends with the file.
        WaveSampleCase{"HugeLoopCountStopsAtEndOfFile",
                       Header(20, 60, 0, 0, 0, 2000000000) + Loop(16, 1, 10, 20) + Le32(16),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                       "        mode 1\n        start 10\n        length 20\nLoop #2\n"
                       "        mode 0 (forward)\n        start 0\n        length 0\n"},
        WaveSampleCase{"HugeHeaderSkipsPastEndOfFile",
                       Header(2000000000, 60, 0, 0, 0, 2000000000) + Loop(16, 1, 10, 20),
                       "MIDI root note 60\nFine tune 0\nGain 0dB\n"}),
    [](const testing::TestParamInfo<WaveSampleCase>& param) {
        return std::string(param.param.name);
    });

// The gain is the attenuation field divided by ten, written exactly.
TEST(WaveSampleGain, IsTheAttenuationInTenths) {
    struct GainCase {
        std::int64_t attenuation;
        const char* text;
    };
    const GainCase cases[] = {
        {25, "2.5"},   {30, "3"},    {-5, "-0.5"},  {0, "0"},
        {-65536, "-6553.6"}, {1, "0.1"}, {-10, "-1"}, {-9, "-0.9"},
        {2147483647, "214748364.7"}, {-2147483648LL, "-214748364.8"},
    };
    for (const GainCase& c : cases) {
        Bytes file = Riff("DLS ", {Chunk("wsmp", Header(20, 0, 0, c.attenuation, 0, 0))});
        std::string lines = "MIDI root note 0\nFine tune 0\nGain " + std::string(c.text) + "dB\n";
        EXPECT_EQ(ReportOf(file), OneChunkReport(Wsmp, lines))
            << "attenuation " << c.attenuation;
    }
}

} // namespace
} // namespace marlith::test

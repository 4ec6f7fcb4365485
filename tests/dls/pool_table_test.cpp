#include <gtest/gtest.h>

#include "dls_report.h"

namespace marlith::test {
namespace {

struct PoolTableCase {
    const char* name;
    Bytes body;
    const char* lines;
};

void PrintTo(const PoolTableCase& c, std::ostream* out) { *out << c.name; }

class PoolTable : public testing::TestWithParam<PoolTableCase> {};

// The pool table is the last chunk of each file, so a listing that runs on past its
// entries meets the end of the file.
TEST_P(PoolTable, ListsOneLinePerEntry) {
    const PoolTableCase& c = GetParam();
    EXPECT_EQ(ReportOf(Riff("DLS ", {Chunk("ptbl", c.body)})),
              OneChunkReport("<ptbl> (waveform pool table)", c.lines));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PoolTable,
    testing::Values(
        PoolTableCase{"EntriesRightAfterShortHeader", Le32(8) + Le32(2) + Le32(0) + Le32(272),
                      "Waveform #0 --> 0\nWaveform #1 --> 272\n"},
        PoolTableCase{"LongerHeaderIsSkipped", Le32(12) + Le32(1) + Le32(99) + Le32(-4),
                      "Waveform #0 --> -4\n"},
        PoolTableCase{"HeaderBelowEightSkipsNothing", Le32(4) + Le32(1) + Le32(50),
                      "Waveform #0 --> 50\n"},
        PoolTableCase{"NegativeHeaderSkipsNothing", Le32(-2147483647 - 1) + Le32(1) + Le32(50),
                      "Waveform #0 --> 50\n"},
        PoolTableCase{"NoEntries", Le32(8) + Le32(0) + Le32(1), ""},
        PoolTableCase{"NegativeCount", Le32(8) + Le32(-1) + Le32(1), ""},
        // Damaged counts and sizes: the listing ends with the file; an entry cut
        // short by the end reads zeros for its missing bytes.
        PoolTableCase{"HugeCountStopsAtEndOfFile",
                      Le32(8) + Le32(2000000000) + Le32(10) + Le32(20) + Le16(0x1234),
                      "Waveform #0 --> 10\nWaveform #1 --> 20\nWaveform #2 --> 4660\n"},
        PoolTableCase{"HugeHeaderSkipsPastEndOfFile",
                      Le32(2000000000) + Le32(2000000000) + Le32(10), ""}),
    [](const testing::TestParamInfo<PoolTableCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
} // namespace marlith::test

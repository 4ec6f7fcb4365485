/*
 * Feeds hand-built ptbl chunks through the DlsChunk parameterised test and compares the pool
 * table's lines in the report. Each chunk holds a header size, an entry count and 32-bit entries.
 * The cases show entries read as signed, the header skipping extra bytes only when it is above 8,
 * and a damaged count or header ending the listing at the end of the file.
 */
#include <gtest/gtest.h>

#include "dls_report.h"

namespace marlith::test {
namespace {

const char* const Ptbl = "<ptbl> (waveform pool table)";

// A header size of 12 skips the 4 bytes after the count, so the 99 never shows. A trailing
// Le16(0x1234) read with zeros after it gives 4660.
INSTANTIATE_TEST_SUITE_P(
    PoolTable, DlsChunk,
    testing::Values(
        ChunkCase{"EntriesRightAfterShortHeader", Chunk("ptbl", Le32(8) + Le32(2) + Le32(0) + Le32(272)), Ptbl,
                  "Waveform #0 --> 0\nWaveform #1 --> 272\n"},
        ChunkCase{"LongerHeaderIsSkipped", Chunk("ptbl", Le32(12) + Le32(1) + Le32(99) + Le32(-4)), Ptbl,
                  "Waveform #0 --> -4\n"},
        ChunkCase{"HeaderBelowEightSkipsNothing", Chunk("ptbl", Le32(4) + Le32(1) + Le32(50)), Ptbl,
                  "Waveform #0 --> 50\n"},
        ChunkCase{"NegativeHeaderSkipsNothing", Chunk("ptbl", Le32(-2147483647 - 1) + Le32(1) + Le32(50)), Ptbl,
                  "Waveform #0 --> 50\n"},
        ChunkCase{"NoEntries", Chunk("ptbl", Le32(8) + Le32(0) + Le32(1)), Ptbl, ""},
        ChunkCase{"NegativeCount", Chunk("ptbl", Le32(8) + Le32(-1) + Le32(1)), Ptbl, ""},
        // Damaged counts and sizes: the listing ends with the file; an entry cut
        // short by the end reads zeros for its missing bytes.
        ChunkCase{"HugeCountStopsAtEndOfFile",
                  Chunk("ptbl", Le32(8) + Le32(2000000000) + Le32(10) + Le32(20) + Le16(0x1234)), Ptbl,
                  "Waveform #0 --> 10\nWaveform #1 --> 20\nWaveform #2 --> 4660\n"},
        ChunkCase{"HugeHeaderSkipsPastEndOfFile", Chunk("ptbl", Le32(2000000000) + Le32(2000000000) + Le32(10)),
                  Ptbl, ""}),
    CaseName);

} // namespace
} // namespace marlith::test

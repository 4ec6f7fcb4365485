/*
 * Checks the report lines of wsmp chunks through the DlsChunk parameterised test. Each chunk is
 * built from a 20-byte header and 16-byte loop records. Loops start right after 20 bytes unless
 * the header size is larger, and the loop count is signed, so a negative count lists nothing.
 * Option bits 0 and 1 give the truncation and compression lines. A second suite makes one case per
 * attenuation value to pin the gain's decimal form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dls_report.h"

namespace marlith::test {
namespace {

const char* const Wsmp = "<wsmp> (sample parameters)";

// 20 bytes: header size, 16-bit unity note and fine tune, then 32-bit attenuation, options and
// loop count.
Bytes Header(std::int64_t headerSize, int unityNote, int fineTune, std::int64_t attenuation,
             std::int64_t options, std::int64_t loopCount) {
    return Le32(headerSize) + Le16(unityNote) + Le16(fineTune) + Le32(attenuation) +
           Le32(options) + Le32(loopCount);
}

// 16 bytes of four 32-bit fields: record size, loop type, start and length.
Bytes Loop(std::int64_t recordSize, std::int64_t type, std::int64_t start, std::int64_t length) {
    return Le32(recordSize) + Le32(type) + Le32(start) + Le32(length);
}

// Options 0xFFFFFFFE keep only the compression line and 0xFFFFFFFC give neither, so only bits 0
// and 1 count. A header size of 24 skips the Le32(-1) before the loop, while 16 skips nothing.
INSTANTIATE_TEST_SUITE_P(
    WaveSample, DlsChunk,
    testing::Values(
        ChunkCase{"PlainHeader", Chunk("wsmp", Header(20, 60, 0, 0, 0, 0)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        ChunkCase{"NegativeFields", Chunk("wsmp", Header(20, -1, -50, -5, 0, 0)), Wsmp,
                  "MIDI root note -1\nFine tune -50\nGain -0.5dB\n"},
        ChunkCase{"BothFlags", Chunk("wsmp", Header(20, 60, 0, 0, 3, 0)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nNo bit truncation\n"
                  "No data compression\n"},
        ChunkCase{"CompressionFlagAlone", Chunk("wsmp", Header(20, 60, 0, 0, 0xFFFFFFFE, 0)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nNo data compression\n"},
        ChunkCase{"OtherFlagBits", Chunk("wsmp", Header(20, 60, 0, 0, 0xFFFFFFFC, 0)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        ChunkCase{"ForwardLoopRightAfterHeader",
                  Chunk("wsmp", Header(20, 60, 0, 0, 0, 1) + Loop(16, 0, 1000, 500)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                  "        mode 0 (forward)\n        start 1000\n        length 500\n"},
        ChunkCase{"LongerHeaderIsSkipped",
                  Chunk("wsmp", Header(24, 60, 0, 0, 0, 1) + Le32(-1) + Loop(16, 1, 2, 3)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                  "        mode 1\n        start 2\n        length 3\n"},
        ChunkCase{"ShortHeaderSkipsNothing",
                  Chunk("wsmp", Header(16, 60, 0, 0, 0, 1) + Loop(16, 2, 4, 6)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                  "        mode 2\n        start 4\n        length 6\n"},
        // The record's own size never changes the 16 bytes each loop takes.
        ChunkCase{"LoopSizeFieldIgnored",
                  Chunk("wsmp", Header(20, 60, 0, 0, 0, 2) + Loop(99, -1, -2, -3) + Loop(0, 0, 7, 8)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                  "        mode -1\n        start -2\n        length -3\nLoop #2\n"
                  "        mode 0 (forward)\n        start 7\n        length 8\n"},
        ChunkCase{"NegativeLoopCount",
                  Chunk("wsmp", Header(20, 60, 0, 0, 0, -1) + Loop(16, 0, 1, 1)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\n"},
        // A damaged count lists the loops the file holds, the last one cut short
        // reading zeros, then ends with the file.
        ChunkCase{"HugeLoopCountStopsAtEndOfFile",
                  Chunk("wsmp", Header(20, 60, 0, 0, 0, 2000000000) + Loop(16, 1, 10, 20) + Le32(16)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\nLoop #1\n"
                  "        mode 1\n        start 10\n        length 20\nLoop #2\n"
                  "        mode 0 (forward)\n        start 0\n        length 0\n"},
        ChunkCase{"HugeHeaderSkipsPastEndOfFile",
                  Chunk("wsmp", Header(2000000000, 60, 0, 0, 0, 2000000000) + Loop(16, 1, 10, 20)), Wsmp,
                  "MIDI root note 60\nFine tune 0\nGain 0dB\n"}),
    CaseName);

// A header whose only setting is the attenuation, and the gain line it gives.
ChunkCase Gain(std::int64_t attenuation, const std::string& gain) {
    // Test names come from the attenuation. A negative value is spelled with "Minus", since gtest
    // parameter names allow no '-'. For example, -65536 gives "AttenuationMinus65536".
    std::string name = "Attenuation" + (attenuation < 0 ? "Minus" + std::to_string(-attenuation)
                                                        : std::to_string(attenuation));
    // Every other field is zero, so only the gain line varies. For example, 25 gives "2.5", 30
    // gives "3" with no ".0", and -5 gives "-0.5", keeping the sign though the whole part is 0.
    return {name, Chunk("wsmp", Header(20, 0, 0, attenuation, 0, 0)), Wsmp,
            "MIDI root note 0\nFine tune 0\nGain " + gain + "dB\n"};
}

// The gain is the attenuation field divided by ten, written exactly.
INSTANTIATE_TEST_SUITE_P(
    WaveSampleGain, DlsChunk,
    testing::Values(Gain(25, "2.5"), Gain(30, "3"), Gain(-5, "-0.5"), Gain(0, "0"), Gain(-65536, "-6553.6"),
                    Gain(1, "0.1"), Gain(-10, "-1"), Gain(-9, "-0.9"), Gain(2147483647, "214748364.7"),
                    Gain(-2147483648LL, "-214748364.8")),
    CaseName);

} // namespace
} // namespace marlith::test

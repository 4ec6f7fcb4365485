/*
 * Checks the report lines of single colh, vers, insh, rgnh and wlnk chunks through the DlsChunk
 * parameterised test, plus two whole-file walks. The cases pin how the fields are read. Counts and
 * wave indexes are signed 32-bit values, version bytes are unsigned, and the bank's drum bit shows
 * as a signed upper half. Only bit 0 of the region and link options, bit 1 of the link channel,
 * and positive key and phase groups give lines of their own.
 */
#include <gtest/gtest.h>

#include "dls_report.h"

namespace marlith::test {
namespace {

const char* const Colh = "<colh> (collection header)";
const char* const Vers = "<vers> (version)";
const char* const Insh = "<insh> (instrument header)";
const char* const Rgnh = "<rgnh> (region parameters)";
const char* const Wlnk = "<wlnk> (link to waveform data)";

// A 12-byte rgnh body of six 16-bit fields: key range, velocity range, options and key group.
Bytes Region(int lowKey, int highKey, int lowVelocity, int highVelocity, int options,
             int keyGroup) {
    return Chunk("rgnh", Le16(lowKey) + Le16(highKey) + Le16(lowVelocity) + Le16(highVelocity) +
                             Le16(options) + Le16(keyGroup));
}

// A 12-byte wlnk body: 16-bit options and phase group, then 32-bit channel and table index. The
// 64-bit parameters let both 0xFFFFFFFD and -1 be passed.
Bytes WaveLink(int options, int phaseGroup, std::int64_t channel, std::int64_t tableIndex) {
    return Chunk("wlnk", Le16(options) + Le16(phaseGroup) + Le32(channel) + Le32(tableIndex));
}

// Only the version's first four bytes show, so the 9s in VersionPairsOfBytes never appear. Options
// 0xFFFE clear bit 0 and give no polyphonic line, though every other bit is set.
INSTANTIATE_TEST_SUITE_P(
    Records, DlsChunk,
    testing::Values(
        ChunkCase{"OneInstrument", Chunk("colh", Le32(1)), Colh, "1instrument(s)\n"},
        ChunkCase{"NegativeInstrumentCount", Chunk("colh", Le32(-3)), Colh, "-3instrument(s)\n"},
        ChunkCase{"VersionPairsOfBytes", Chunk("vers", Bytes{1, 2, 3, 4, 9, 9, 9, 9}), Vers,
                  "2,1,4,3\n"},
        ChunkCase{"VersionBytesUnsigned", Chunk("vers", Bytes{2, 0, 255, 128} + Zeros(4)), Vers,
                  "0,2,128,255\n"},
        ChunkCase{"DrumBank", Chunk("insh", Le32(3) + Le32(0x80000001) + Le32(5)), Insh,
                  "3 regions (bank 1:-32768 prog 5)\n"},
        ChunkCase{"MelodicBank", Chunk("insh", Le32(1) + Le32(0x79) + Le32(0)), Insh,
                  "1 regions (bank 121:0 prog 0)\n"},
        ChunkCase{"RegionWithoutFlags", Region(0, 127, 0, 127, 0, 0), Rgnh,
                  "key range 0-127\nvelocity range 0-127\n"},
        ChunkCase{"RegionAllOptionBits", Region(36, 60, 1, 100, 0xFFFF, 2), Rgnh,
                  "key range 36-60\nvelocity range 1-100\neach key polyphonic\nmute group 2\n"},
        ChunkCase{"RegionOtherOptionBits", Region(36, 60, 1, 100, 0xFFFE, 0), Rgnh,
                  "key range 36-60\nvelocity range 1-100\n"},
        ChunkCase{"RegionNegativeKeyGroup", Region(0, -1, -5, 3, 0, -2), Rgnh,
                  "key range 0--1\nvelocity range -5-3\n"},
        ChunkCase{"LinkAllFlags", WaveLink(1, 2, 2, 7), Wlnk,
                  "--> waveform #7 (phase group 2 master right)\n"},
        ChunkCase{"LinkMasterAlone", WaveLink(1, 0, 0, 3), Wlnk, "--> waveform #3 ( master)\n"},
        ChunkCase{"LinkNoFlags", WaveLink(0, 0, 0, 0), Wlnk, "--> waveform #0 ()\n"},
        ChunkCase{"LinkLeftChannel", WaveLink(0, 0, 1, 4), Wlnk, "--> waveform #4 ()\n"},
        ChunkCase{"LinkBothChannels", WaveLink(0, 0, 3, 4), Wlnk, "--> waveform #4 ( right)\n"},
        ChunkCase{"LinkPhaseGroupWithoutMaster", WaveLink(0xFFFE, 5, 0xFFFFFFFD, -1), Wlnk,
                  "--> waveform #-1 (phase group 5)\n"},
        ChunkCase{"LinkNegativePhaseGroup", WaveLink(0, -1, 0, 9), Wlnk, "--> waveform #9 ()\n"}),
    CaseName);

// colh is decoded by its id even inside a WAVE form. The record sits one indent level under the
// form and its body two.
TEST(DlsChunks, ColhOutsideDlsFormIsDecoded) {
    EXPECT_EQ(ReportOf(Riff("WAVE", {Chunk("colh", Le32(12))})),
              Crlf("RIFF 'WAVE' (wave file)\n") + Indented(1, "<colh> (collection header)\n") +
                  Indented(2, "12instrument(s)\n"));
}

// A record longer than its chunk reads on into the next chunk, which the walk then
// shows all the same.
TEST(DlsChunks, ShortChunkReadsIntoTheNext) {
    // The colh chunk is given size 0, so its 4-byte count is read from the next chunk's id. That
    // vers chunk is still walked, and its bytes 1,0,2,0 show as "0,1,0,2" by the version's byte
    // order.
    Bytes file = Riff("DLS ", {RawChunk("colh", 0), Chunk("vers", Bytes{1, 0, 2, 0})});
    // "vers" read as a 32-bit number: 0x73726576.
    EXPECT_EQ(ReportOf(file), Crlf("RIFF 'DLS ' (downloadable sounds file)\n") +
                                  Indented(1, "<colh> (collection header)\n") +
                                  Indented(2, "1936876918instrument(s)\n") +
                                  Indented(1, "<vers> (version)\n") + Indented(2, "0,1,0,2\n"));
}

} // namespace
} // namespace marlith::test

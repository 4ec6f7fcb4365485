/*
 * Checks the decoders for the WAVE sampler and instrument chunks, and the helpers that turn MMA
 * IDs, SMPTE offsets and loop types into text. SamplerBody and LoopRecord assemble the 36-byte
 * header and 24-byte loop records field by field. Most cases run one decoder over such a body
 * through RunDecoder at level 0, so lines under a loop carry 8 spaces. The fault and form cases
 * instead wrap bodies in a whole RIFF file and compare the full report from ReportOf.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/decoders/wave/wave_chunks.h"
#include "run_decoder.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

// The nine header fields in file order. They are 64-bit so that constants above 0x7FFFFFFF, such
// as 0xFF000001, fit the designated initialisers without a narrowing error; the defaults give the
// two lines in PeriodAndRoot.
struct SamplerHeader {
    std::int64_t manufacturer = 0;
    std::int64_t product = 0;
    std::int64_t samplePeriod = 22675;
    std::int64_t rootNote = 60;
    std::int64_t pitchFraction = 0;
    std::int64_t smpteFormat = 0;
    std::int64_t smpteOffset = 0;
    std::int64_t loopCount = 0;
    std::int64_t manufacturerDataSize = 0;
};

// Only the 36-byte header; callers append loop records and manufacturer data, and the loop count
// need not match what follows.
Bytes SamplerBody(const SamplerHeader& h) {
    return Le32(h.manufacturer) + Le32(h.product) + Le32(h.samplePeriod) + Le32(h.rootNote) +
           Le32(h.pitchFraction) + Le32(h.smpteFormat) + Le32(h.smpteOffset) +
           Le32(h.loopCount) + Le32(h.manufacturerDataSize);
}

// One 24-byte loop record; a play count of 0 prints no "Loop N times" line.
Bytes LoopRecord(std::int64_t id, std::int64_t type, std::int64_t start, std::int64_t end,
                 std::int64_t fraction = 0, std::int64_t playCount = 0) {
    return Le32(id) + Le32(type) + Le32(start) + Le32(end) + Le32(fraction) + Le32(playCount);
}

// The lines every header with the default period and root note begins with.
const std::string PeriodAndRoot = "Sample period 22675ns (44101.4Hz)\nMIDI root note 60\n";

// The highest byte counts the code bytes, listed from the lowest byte up: 0x02003441 gives 65 then
// 52. A count of 0 still shows one byte, and counts of 4 or 127 show four bytes, the count byte
// last. A negative value matches the truncating remainder by 256: 0xFF000001 is -16777215 as
// int32, and -16777215 % 256 is -255.
TEST(MmaIdText, ShowsTheCodeBytesTheHighestByteCounts) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0x01000041, "65"},
        {0x00000041, "65"},
        {0x02003441, "65, 52"},
        {0x03000041, "65, 0, 0"},
        {0x04000041, "65, 0, 0, 4"},
        {0x7F020100, "0, 1, 2, 127"},
        {0xFF000001, "-255"}, // negative: only the lowest remainder
        {-1, "-1"},
        {-2147483648, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MmaIdText(static_cast<std::int32_t>(c.value)), c.text) << c.value;
    }
}

// The bytes from highest to lowest are hours, minutes, seconds and frames. Only hours is signed
// (0xFF gives -1, 0x80 gives -128); the rest print unsigned in at least two digits, so 0x64 prints
// 100.
TEST(SmpteText, ShowsHoursMinutesSecondsAndFrames) {
    struct Case {
        std::uint32_t offset;
        const char* text;
    };
    const Case cases[] = {
        {0x01020304, "01:02:03:04"},
        {0, "00:00:00:00"},
        {0x7F0A6405, "127:10:100:05"},
        {0xFF000000, "-1:00:00:00"},
        {0x80000000, "-128:00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(SmpteText(c.offset), c.text) << c.offset;
}

// Types 0 to 2 are named, 3 to 31 and every negative type print bare, and 32 upward is marked
// manufacturer specific.
TEST(LoopTypeText, NamesTheKnownTypes) {
    struct Case {
        std::int32_t type;
        const char* text;
    };
    const Case cases[] = {
        {0, "0 (forward)"},
        {1, "1 (alternating)"},
        {2, "2 (reverse)"},
        {3, "3"},
        {31, "31"},
        {32, "32 (manufacturer specific)"},
        {2147483647, "2147483647 (manufacturer specific)"},
        {-1, "-1"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoopTypeText(c.type), c.text) << c.type;
}

struct SamplerCase {
    const char* name;
    Bytes body;
    std::string expected;
};

void ExpectSamplerReports(const SamplerCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        DecoderRun run = RunDecoder(cases[i].body, ShowSampler);
        EXPECT_FALSE(run.faulted) << cases[i].name;
        EXPECT_EQ(run.report, Crlf(cases[i].expected)) << cases[i].name;
    }
}

// The frequency is 10^9 over the period in nanoseconds, to one decimal: 22675 gives 44101.43,
// shown as 44101.4, and 800000000 gives exactly 1.25, shown as 1.3, or -1.3 for a negative period.
// A manufacturer of 0 or below hides both MMA lines. An SMPTE format of 0 or below hides both
// SMPTE lines, and format 29 shows as 30fps drop.
TEST(ShowSampler, HeaderLines) {
    const SamplerCase cases[] = {
        {"default period", SamplerBody({}), PeriodAndRoot},
        {"48 kHz period", SamplerBody({.samplePeriod = 20833}),
         "Sample period 20833ns (48000.8Hz)\nMIDI root note 60\n"},
        {"8 kHz period", SamplerBody({.samplePeriod = 125000}),
         "Sample period 125000ns (8000.0Hz)\nMIDI root note 60\n"},
        {"frequency tie rounds away from zero", SamplerBody({.samplePeriod = 800000000}),
         "Sample period 800000000ns (1.3Hz)\nMIDI root note 60\n"},
        {"negative period", SamplerBody({.samplePeriod = -800000000}),
         "Sample period -800000000ns (-1.3Hz)\nMIDI root note 60\n"},
        {"largest period", SamplerBody({.samplePeriod = 2147483647}),
         "Sample period 2147483647ns (0.5Hz)\nMIDI root note 60\n"},
        {"manufacturer and product",
         SamplerBody({.manufacturer = 0x01000041, .product = 0x03000102}),
         "MMA manufacturer #65\nMMA product #2, 1, 0\n" + PeriodAndRoot},
        {"negative product", SamplerBody({.manufacturer = 0x01000041, .product = 0xFF000001}),
         "MMA manufacturer #65\nMMA product #-255\n" + PeriodAndRoot},
        {"no manufacturer hides the product", SamplerBody({.product = 0x01000041}),
         PeriodAndRoot},
        {"negative manufacturer", SamplerBody({.manufacturer = 0x81000041}), PeriodAndRoot},
        {"largest root note without tuning", SamplerBody({.rootNote = 2147483647}),
         "Sample period 22675ns (44101.4Hz)\nMIDI root note 2147483647\n"},
        {"SMPTE drop frame", SamplerBody({.smpteFormat = 29, .smpteOffset = 0x01020304}),
         PeriodAndRoot + "SMPTE rate 30fps drop\nSMPTE offset 01:02:03:04\n"},
        {"SMPTE 25 fps", SamplerBody({.smpteFormat = 25, .smpteOffset = 0xFF000000}),
         PeriodAndRoot + "SMPTE rate 25fps\nSMPTE offset -1:00:00:00\n"},
        {"no SMPTE format", SamplerBody({.smpteOffset = 0x01020304}), PeriodAndRoot},
        {"negative SMPTE format", SamplerBody({.smpteFormat = -25, .smpteOffset = 1}),
         PeriodAndRoot},
    };
    ExpectSamplerReports(cases, std::size(cases));
}

TEST(ShowSampler, FineTuneFromThePitchFraction) {
    struct Case {
        std::int64_t pitchFraction;
        const char* lines; // after the period line
    };
    // 42949672 is the largest fraction that adds no tune line, and 42949673 the smallest showing
    // +1 cent. In the last three cases the fraction raises the root note by one and the tune shows
    // as negative.
    const Case cases[] = {
        {0, "MIDI root note 60\n"},
        {42949672, "MIDI root note 60\n"},
        {42949673, "MIDI root note 60\nFine tune +1 cents\n"},
        {0x80000000, "MIDI root note 60\nFine tune +49 cents\n"},
        {0x80000002, "MIDI root note 60\nFine tune +50 cents\n"},
        {0x828F5C2B, "MIDI root note 61\nFine tune -50 cents\n"},
        {0xD0000000, "MIDI root note 61\nFine tune -20 cents\n"},
        {0xFFFFFFFF, "MIDI root note 61\nFine tune -2 cents\n"},
    };
    for (const Case& c : cases) {
        DecoderRun run = RunDecoder(SamplerBody({.pitchFraction = c.pitchFraction}), ShowSampler);
        EXPECT_EQ(run.report, Crlf(std::string("Sample period 22675ns (44101.4Hz)\n") + c.lines))
            << c.pitchFraction;
    }
}

TEST(ShowSampler, Loops) {
    // Builds 16 records with ID i, type 1, start i*10 and end i*100, together with the lines they
    // produce; all 16 are listed, while 17 lists none.
    Bytes sixteenLoops = SamplerBody({.loopCount = 16});
    std::string sixteenLines = PeriodAndRoot;
    for (int i = 1; i <= 16; ++i) {
        sixteenLoops = sixteenLoops + LoopRecord(i, 1, i * 10, i * 100);
        sixteenLines += "Loop #" + std::to_string(i) + "\n        mode 1 (alternating)\n" +
                        "        start " + std::to_string(i * 10) + "\n        end " +
                        std::to_string(i * 100) + ".00\n";
    }
    // The end prints with two decimals, and the fraction does not change it here, so even
    // -2147483648 on end 0 prints 0.00. With a count of 17 or a negative count no record is read.
    // The manufacturer data then starts straight after the header, and the record bytes after
    // "xyz" never show. A negative data size prints nothing.
    const SamplerCase cases[] = {
        {"forward loop, fraction does not show",
         SamplerBody({.loopCount = 1}) + LoopRecord(1, 0, 100, 1000, 0x7FFFFFFF),
         PeriodAndRoot +
             "Loop #1\n        mode 0 (forward)\n        start 100\n        end 1000.00\n"},
        {"named loop played three times",
         SamplerBody({.loopCount = 1}) + LoopRecord(0x64636261, 40, -5, -7, -1, 3),
         PeriodAndRoot + "Loop #abcd\n        mode 40 (manufacturer specific)\n"
                         "        start -5\n        end -7.00\n        Loop 3 times\n"},
        {"end 0 with a negative fraction has no minus sign",
         SamplerBody({.loopCount = 1}) + LoopRecord(2, -1, 0, 0, -2147483648, -4),
         PeriodAndRoot + "Loop #2\n        mode -1\n        start 0\n        end 0.00\n"},
        {"16 loops are all listed", sixteenLoops, sixteenLines},
        {"17 loops list none, the data follows the header",
         SamplerBody({.loopCount = 17, .manufacturerDataSize = 3}) + Text("xyz") +
             LoopRecord(1, 0, 0, 0),
         PeriodAndRoot + "Manufacturer Data: 3 bytes\n\"xyz\"\n"},
        {"negative loop count",
         SamplerBody({.loopCount = -1, .manufacturerDataSize = 2}) + Text("ab"),
         PeriodAndRoot + "Manufacturer Data: 2 bytes\n\"ab\"\n"},
        {"manufacturer data after the loops",
         SamplerBody({.loopCount = 1, .manufacturerDataSize = 4}) + LoopRecord(1, 2, 5, 6) +
             Bytes{0, 1, 2, 3},
         PeriodAndRoot + "Loop #1\n        mode 2 (reverse)\n        start 5\n        end 6.00\n"
                         "Manufacturer Data: 4 bytes\n\"\xB7\xB7\xB7\xB7\"\n(0,1,2,3)\n"},
        {"no manufacturer data for a negative size",
         SamplerBody({.manufacturerDataSize = -1}) + Text("ab"), PeriodAndRoot},
    };
    ExpectSamplerReports(cases, std::size(cases));
}

// Loop records stop at the end of the file: a record that starts inside the file is
// read (zeros beyond its end), one that would start at the end is not.
TEST(ShowSampler, LoopsStopAtTheEndOfTheFile) {
    // With no bytes after the header nothing is listed. With one full record and 8 bytes of the
    // next, the second shows start, end and play count as zeros and the third is not tried.
    // Manufacturer data past the end still prints its declared size with an empty preview.
    const SamplerCase cases[] = {
        {"no record left", SamplerBody({.loopCount = 2}), PeriodAndRoot},
        {"second record cut short",
         SamplerBody({.loopCount = 3}) + LoopRecord(1, 0, 10, 20, 0, 2) + Le32(7) + Le32(1),
         PeriodAndRoot + "Loop #1\n        mode 0 (forward)\n        start 10\n"
                         "        end 20.00\n        Loop 2 times\n"
                         "Loop #7\n        mode 1 (alternating)\n        start 0\n"
                         "        end 0.00\n"},
        {"manufacturer data past the end",
         SamplerBody({.loopCount = 4, .manufacturerDataSize = 10}),
         PeriodAndRoot + "Manufacturer Data: 10 bytes\n\"\"\n"},
    };
    ExpectSamplerReports(cases, std::size(cases));
}

// A fault ends the walk: the lines before it stay, nothing of the faulting line and
// no later chunk is shown.
TEST(ShowSampler, FaultsEndTheWalk) {
    struct Case {
        const char* name;
        Bytes body;
        const char* lines; // the decoder's lines before the fault
    };
    // A period of 0 faults after the MMA lines and before any period line. Root note 2147483647
    // with fraction 0xFFFFFFFF faults after the period line, as that fraction raised the note by
    // one in the fine-tune cases.
    const Case cases[] = {
        {"sample period 0",
         SamplerBody({.manufacturer = 0x01000041, .product = 0x01000002, .samplePeriod = 0}),
         "                MMA manufacturer #65\n                MMA product #2\n"},
        {"root note raised past the largest value",
         SamplerBody({.rootNote = 2147483647, .pitchFraction = 0xFFFFFFFF}),
         "                Sample period 22675ns (44101.4Hz)\n"},
    };
    for (const Case& c : cases) {
        // The trailing JUNK chunk never reaching the report shows the fault ended the walk; body
        // lines sit two levels deep, hence 16 spaces.
        Bytes file = Riff("WAVE", {Chunk("smpl", c.body), Chunk("JUNK", Text("later"))});
        EXPECT_EQ(ReportOf(file),
                  Crlf(std::string("RIFF 'WAVE' (wave file)\n"
                                   "        <smpl> (sample parameters)\n") +
                       c.lines))
            << c.name;
    }
}

// Outside a WAVE form the two IDs belong to other formats: the body is not read.
TEST(ShowSampler, OnlyInsideAWaveForm) {
    // Inside LIST 'sdta' the smpl chunk is reported only by its size, and inside LIST 'pdta' the
    // inst chunk only by its heading. The same inst bytes at the top of the form are decoded field
    // by field.
    Bytes file = Riff("WAVE", {List("sdta", {Chunk("smpl", Zeros(36))}),
                               List("pdta", {Chunk("inst", Bytes{60, 0, 0, 0, 127, 0, 127})}),
                               Chunk("inst", Bytes{60, 0, 0, 0, 127, 0, 127})});
    EXPECT_EQ(ReportOf(file), Crlf(R"(RIFF 'WAVE' (wave file)
        LIST 'sdta' (sample data)
                <smpl> (sample data - 36 bytes)
        LIST 'pdta' (preset, instrument & sample header data)
                <inst> (instrument settings)
        <inst> (instrument settings)
                MIDI root note 60
                Fine tune 0
                Gain 0dB
                Key range 0-127
                Velocity range 0-127
)"));
}

TEST(ShowWaveInstrument, ShowsTheSevenFields) {
    struct Case {
        Bytes body;
        const char* expected;
    };
    // Bytes are root note, fine tune, gain, then low and high key and low and high velocity. Root
    // note and ranges print unsigned, while tune and gain print signed, so 0xFB is -5 and 0x80 is
    // -128. Ranges keep stored order, even 127-0.
    const Case cases[] = {
        {{0x3C, 0xFB, 0x06, 0x00, 0x7F, 0x01, 0x7F},
         "MIDI root note 60\nFine tune -5\nGain 6dB\nKey range 0-127\nVelocity range 1-127\n"},
        {{0xFF, 0x05, 0x80, 0x7F, 0x00, 0xFF, 0x00},
         "MIDI root note 255\nFine tune 5\nGain -128dB\nKey range 127-0\n"
         "Velocity range 255-0\n"},
        // The file ends after two bytes: the rest reads as zeros.
        {{0x3C, 0xFB},
         "MIDI root note 60\nFine tune -5\nGain 0dB\nKey range 0-0\nVelocity range 0-0\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunDecoder(c.body, ShowWaveInstrument).report, Crlf(c.expected))
            << c.expected;
    }
}

} // namespace
} // namespace marlith::test

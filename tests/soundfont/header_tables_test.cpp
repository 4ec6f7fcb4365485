/*
 * Builds tiny sound font banks, each holding one phdr or shdr chunk, and compares the whole report
 * against the expected text. The tests cover how many records the declared size lists, how names
 * are cleaned, how a sample's eight fields print, and what a zero, negative or oversized size
 * does. Preset and Sample make raw 38- and 46-byte records. Name pads a name to 20 bytes.
 * ExpectListings puts each chunk alone in a form and checks the result against OneChunkReport.
 */
#include <gtest/gtest.h>

#include "soundfont_report.h"

namespace marlith::test {
namespace {

const char* const Phdr = "<phdr> (preset headers)";
const char* const Shdr = "<shdr> (sample headers)";

// A preset record: the name, then bank, program and the rest, which are not shown.
Bytes Preset(const Bytes& name) { return name + Le16(7) + Le16(128) + Le16(3) + Zeros(12); }

// Records named P1 to Pcount, in order; the last one acts as the closing record, so Presets(5)
// lists four.
Bytes Presets(int count) {
    Bytes records;
    for (int i = 1; i <= count; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        records = records + Preset(Name(name));
    }
    return records;
}

// A name, five 32-bit fields, the root note and correction bytes, then two 16-bit fields whose
// values appear in no expected line.
Bytes Sample(std::string_view name, std::int64_t start, std::int64_t end, std::int64_t loopStart,
             std::int64_t loopEnd, std::int64_t rate, std::uint8_t rootNote,
             std::uint8_t correction) {
    return Name(name) + Le32(start) + Le32(end) + Le32(loopStart) + Le32(loopEnd) + Le32(rate) +
           Bytes{rootNote, correction} + Le16(0xFFFF) + Le16(0x8001);
}

// Ends an shdr table; as the last record, it is never listed.
const Bytes ClosingSample = Sample("EOS", 0, 0, 0, 0, 0, 0, 0);

// The lines of the sample record Sample("S", 1, 2, 3, 4, 5, 6, 7).
const char* const SampleSLines = "1.  S\n        start 1\n        end 2\n        loop start 3\n"
                                 "        loop end 4\n        sample rate 5Hz\n"
                                 "        MIDI root note 6\n        fine tune 7 cents\n";

// One table chunk alone in a bank, and the lines the report gives it.
struct ListingCase {
    const char* what;
    Bytes chunk;
    const char* headerLine;
    std::string lines;
};

// SCOPED_TRACE tags any failure with the case's `what`, since all cases share one loop.
void ExpectListings(const std::vector<ListingCase>& cases) {
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReportOf(Riff("sfbk", {c.chunk})), OneChunkReport(c.headerLine, c.lines));
    }
}

// The closing record is never listed: size / 38 presets or size / 46 samples, less one.
TEST(HeaderTables, CountFollowsTheDeclaredSize) {
    const Bytes one = Sample("S", 1, 2, 3, 4, 5, 6, 7);
    // 38 bytes hold one record, which is the closing one, so nothing is listed. 38 + 37 = 75 still
    // gives 75 / 38 = 1. Two presets give one line.
    ExpectListings({
        {"one preset", Chunk("phdr", Presets(1)), Phdr, ""},
        {"one preset and 37 bytes", Chunk("phdr", Presets(1) + Zeros(37)), Phdr, ""},
        {"two presets", Chunk("phdr", Presets(2)), Phdr, "1.  P1\n"},
        {"five presets", Chunk("phdr", Presets(5)), Phdr, "1.  P1\n2.  P2\n3.  P3\n4.  P4\n"},
        {"one sample", Chunk("shdr", one), Shdr, ""},
        {"one sample and 45 bytes", Chunk("shdr", one + Zeros(45)), Shdr, ""},
        {"a sample and the closing one", Chunk("shdr", one + ClosingSample), Shdr, SampleSLines},
    });
}

TEST(HeaderTables, SizeZeroOrNegativeListsNothing) {
    struct TableCase {
        const char* id;
        std::string headerLine;
    };
    const TableCase cases[] = {{"phdr", Phdr}, {"shdr", Shdr}};
    for (const TableCase& c : cases) {
        std::string formLine = Crlf("RIFF 'sfbk' (sound font)\n");
        Bytes empty = Riff("sfbk", {RawChunk(c.id, 0), Chunk("ifil", Le16(2) + Le16(1))});
        EXPECT_EQ(ReportOf(empty), formLine + Indented(1, c.headerLine + "\n") +
                                       Indented(1, "<ifil> (version)\n") + Indented(2, "2.1\n"));
        // INT32_MIN, written this way because 2147483648 is not an int literal. Nothing is listed
        // despite three records following, and the walk reports nothing after it.
        Bytes negative = Riff("sfbk", {RawChunk(c.id, -2147483647 - 1, Presets(3))});
        EXPECT_EQ(ReportOf(negative), formLine + Indented(1, c.headerLine + "\n")) << c.id;
    }
}

// Control bytes, zeros among them, become spaces rather than ending the name; only
// trailing spaces go.
TEST(PresetHeaders, NameRule) {
    struct NameCase {
        Bytes name;
        const char* shown;
    };
    const NameCase cases[] = {
        {Name("Flute"), "Flute"},
        {Text("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRST"},
        {Name(std::string_view("Ab\0\0cd", 6)), "Ab  cd"},
        {Name("  Lead"), "  Lead"},
        {Name("Pad   "), "Pad"},
        {Name("a\x01" "b\x1F" "c\x7F" "d\xE9\xA0"), "a b c\x7F" "d\xE9\xA0"},
        {Zeros(20), ""},
    };
    // A second record closes the table, so the name under test is the only one listed.
    for (const NameCase& c : cases) {
        Bytes body = Preset(c.name) + Preset(Name("EOP"));
        EXPECT_EQ(ReportOf(Riff("sfbk", {Chunk("phdr", body)})),
                  OneChunkReport(Phdr, "1.  " + std::string(c.shown) + "\n"))
            << c.shown;
    }
}

TEST(SampleHeaders, EightLinesPerRecord) {
    // Root note bytes print unsigned and correction bytes signed: 251 shows as -5 and 128 as -128.
    // The second name's leading 0x01 becomes a space after "2.  ".
    Bytes body = Sample("Piano C4", 0, 1000, 100, 900, 44100, 200, 251) +
                 Sample("\x01" "Bass", -1, 2147483647, -2147483647 - 1, 5, 22050, 60, 128) +
                 ClosingSample;
    EXPECT_EQ(ReportOf(Riff("sfbk", {Chunk("shdr", body)})), OneChunkReport(Shdr, R"(1.  Piano C4
        start 0
        end 1000
        loop start 100
        loop end 900
        sample rate 44100Hz
        MIDI root note 200
        fine tune -5 cents
2.   Bass
        start -1
        end 2147483647
        loop start -2147483648
        loop end 5
        sample rate 22050Hz
        MIDI root note 60
        fine tune -128 cents
)"));
}

// A damaged size promises tens of millions of records: the listing ends with the
// file, a record cut short by the end reading zeros for its missing bytes.
TEST(HeaderTables, HugeSizeStopsAtEndOfFile) {
    // 2000000000 / 38 promises millions of presets, but the listing ends with the file. "Abc"
    // starts a third record whose missing bytes read as zero, and "Half" likewise gives a sample
    // whose fields are all 0.
    ExpectListings({
        {"presets", RawChunk("phdr", 2000000000, Presets(2) + Text("Abc")), Phdr, "1.  P1\n2.  P2\n3.  Abc\n"},
        {"samples", RawChunk("shdr", 2147483647, Sample("S", 1, 2, 3, 4, 5, 6, 7) + Text("Half")), Shdr,
         std::string(SampleSLines) +
             "2.  Half\n        start 0\n        end 0\n"
             "        loop start 0\n        loop end 0\n"
             "        sample rate 0Hz\n        MIDI root note 0\n"
             "        fine tune 0 cents\n"},
    });
}

} // namespace
} // namespace marlith::test

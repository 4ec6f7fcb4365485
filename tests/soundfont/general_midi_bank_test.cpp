// The report of Debian's General MIDI bank TimGM6mb (package timgm6mb-soundfont):
// its preset and sample header tables, checked against a reading of the raw
// records made here, and a few records against values read off the file by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/walk_result.h"

namespace marlith::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes per phdr record and per shdr record; each table is stepped through at this stride from its
// body offset, and its size must be a whole multiple of it.
constexpr std::size_t PresetRecord = 38;
constexpr std::size_t SampleRecord = 46;
// The report indents a table's header line by 16 spaces and each listed line by 24; BodyOf and
// Line build exact strings from these, so any change in the report's indentation breaks every
// comparison.
const std::string TableIndent(16, ' ');
const std::string RecordIndent(24, ' ');

// Little-endian 32-bit read; at() throws std::out_of_range past the end. The top byte is widened
// to uint32_t first, so a byte of 128 or more is not shifted into an int's sign bit.
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
           static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

std::string Id(const Bytes& b, std::size_t at) { return {b.begin() + at, b.begin() + at + 4}; }

// `body` is the offset just past a chunk's 8-byte header, and `size` is the size that header
// declares.
struct Table {
    std::size_t body = 0;
    std::size_t size = 0;
};

// The chunks of the "pdta" list by ID, found by walking the bank's top level.
std::map<std::string, Table> PresetDataChunks(const Bytes& bank) {
    std::map<std::string, Table> chunks;
    // Offset of the chunk after the one at `at`: 8 header bytes plus the declared size rounded up
    // to even. A 37-byte chunk at 12 is followed by one at 12 + 8 + 38 = 58.
    auto next = [&](std::size_t at) { return at + 8 + (U32(bank, at + 4) + 1) / 2 * 2; };
    // Top-level chunks start at 12, after the RIFF header and form type; 12 bytes must remain so
    // that a LIST header and its list type can both be read.
    for (std::size_t at = 12; at + 12 <= bank.size(); at = next(at)) {
        if (Id(bank, at) != "LIST" || Id(bank, at + 8) != "pdta") continue;
        // Children of a pdta list run from past its 12-byte header to its padded end; a repeated
        // ID keeps the last one found.
        for (std::size_t child = at + 12; child < next(at); child = next(child)) {
            chunks[Id(bank, child)] = {child + 8, U32(bank, child + 4)};
        }
    }
    return chunks;
}

// Control bytes become spaces, trailing spaces go.
std::string NameAt(const Bytes& bank, std::size_t at) {
    std::string name(bank.begin() + at, bank.begin() + at + 20);
    auto control = [](char c) { return static_cast<unsigned char>(c) < 32; };
    std::replace_if(name.begin(), name.end(), control, ' ');
    // An all-space name gives npos, and npos + 1 wraps to 0, so the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::string Line(const std::string& text) { return RecordIndent + text + "\r\n"; }

std::string SampleLines(int number, const std::string& name, std::int32_t start,
                        std::int32_t end, std::int32_t loopStart, std::int32_t loopEnd,
                        std::int32_t rate, int rootNote, int correction) {
    return Line(std::to_string(number) + ".  " + name) +
           Line("        start " + std::to_string(start)) +
           Line("        end " + std::to_string(end)) +
           Line("        loop start " + std::to_string(loopStart)) +
           Line("        loop end " + std::to_string(loopEnd)) +
           Line("        sample rate " + std::to_string(rate) + "Hz") +
           Line("        MIDI root note " + std::to_string(rootNote)) +
           Line("        fine tune " + std::to_string(correction) + " cents");
}

class GeneralMidiBank : public testing::Test {
protected:
    // Read once for the whole suite from the same file: the raw bank, and the report walked from
    // it, so that each test compares the two.
    static void SetUpTestSuite() {
        bank = ReadAll(MARLITH_GENERAL_MIDI_SF2);
        report = WalkFile(MARLITH_GENERAL_MIDI_SF2).report;
    }

    // The lines under `header`, up to the next header line of the same level.
    static std::string BodyOf(const std::string& header) {
        std::string headerLine = TableIndent + header + "\r\n";
        std::size_t start = report.find(headerLine);
        if (start == std::string::npos) return "";
        start += headerLine.size();
        // Searching from two bytes before `start` lets an empty body match the header's own CRLF,
        // which gives length 0. Otherwise the body runs through the CRLF before the next header at
        // table indent, or to the report's end if there is none.
        std::size_t end = report.find("\r\n" + TableIndent + "<", start - 2);
        return report.substr(start, end == std::string::npos ? end : end + 2 - start);
    }

    static inline Bytes bank;
    static inline std::string report;
};

TEST_F(GeneralMidiBank, IsInstalled) {
    ASSERT_FALSE(bank.empty()) << MARLITH_GENERAL_MIDI_SF2
                               << " is missing: scripts/setup installs timgm6mb-soundfont";
    EXPECT_EQ(report.rfind("RIFF 'sfbk' (sound font)\r\n", 0), 0u);
}

TEST_F(GeneralMidiBank, PresetHeaders) {
    Table phdr = PresetDataChunks(bank)["phdr"];
    // 137 records, the last being the closing one, which the report leaves out; hence the loop's i
    // + 1 bound and the 136 lines.
    ASSERT_EQ(phdr.size, 137 * PresetRecord);
    std::string expected;
    for (std::size_t i = 0; i + 1 < phdr.size / PresetRecord; ++i) {
        std::string name = NameAt(bank, phdr.body + i * PresetRecord);
        expected += Line(std::to_string(i + 1) + ".  " + name);
    }
    std::string body = BodyOf("<phdr> (preset headers)");
    EXPECT_EQ(body, expected);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 136);
    EXPECT_EQ(body.find(Line("1.  Flute TB") + Line("2.  Orchestra")), 0u);
    EXPECT_NE(body.find(Line("136.  Strings (Tremelo)")), std::string::npos);
}

TEST_F(GeneralMidiBank, SampleHeaders) {
    Table shdr = PresetDataChunks(bank)["shdr"];
    ASSERT_EQ(shdr.size, 521 * SampleRecord);
    std::string expected;
    for (std::size_t i = 0; i + 1 < shdr.size / SampleRecord; ++i) {
        std::size_t at = shdr.body + i * SampleRecord;
        auto field = [&](std::size_t offset) {
            return static_cast<std::int32_t>(U32(bank, at + offset));
        };
        // Offsets 20 to 36 hold start, end, loop start, loop end and rate. Byte 40 is the root
        // note, shown unsigned, and byte 41 is the fine tune, shown signed, so a byte 0xFB prints
        // as -5.
        expected += SampleLines(static_cast<int>(i + 1), NameAt(bank, at), field(20), field(24),
                                field(28), field(32), field(36), bank[at + 40],
                                static_cast<std::int8_t>(bank[at + 41]));
    }
    std::string body = BodyOf("<shdr> (sample headers)");
    EXPECT_EQ(body, expected);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 520 * 8);
    EXPECT_EQ(body.find(SampleLines(1, "FluteG6", 0, 9320, 3924, 7954, 22500, 79, 43) +
                        SampleLines(2, "FluteA#6", 9352, 22108, 17929, 22086, 22500, 82, 47)),
              0u);
    EXPECT_NE(body.find(SampleLines(520, "SynthStringsC4", 2879424, 2882136, 2879770, 2882135,
                                    12000, 60, 0)),
              std::string::npos);
}

} // namespace
} // namespace marlith::test

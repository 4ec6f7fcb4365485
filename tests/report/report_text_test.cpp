/*
 * Checks the small text helpers that report lines are built from: indentation by level, whole
 * lines joined from pieces of mixed types, reading a byte as signed, turning a 32-bit identifier
 * into text, and decimal formatting with exact rounding. Each check works on a fresh Report or on
 * plain values, so no order between them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/report_text.h"

namespace marlith {
namespace {

// Level 0 yields an empty string, so top-level lines carry no indent.
TEST(Indent, EightSpacesPerLevel) {
    for (int level : {0, 1, 3}) {
        Report report{"", level};
        Indent(report);
        EXPECT_EQ(report.ReportText, std::string(8 * level, ' ')) << "level " << level;
    }
}

// Pieces are written as values: the int -60 as "-60" and the uint8_t 200 as the number "200", not
// as a character, after 16 spaces for level 2.
TEST(AppendLine, JoinsPiecesAtTheIndentAndEndsWithCrLf) {
    Report report{"", 2};
    AppendLine(report, "MIDI root note ", -60, std::string(" x"), std::uint8_t{200});
    EXPECT_EQ(report.ReportText, std::string(16, ' ') + "MIDI root note -60 x200\r\n");
}

// Bytes 128 to 255 become the byte minus 256, e.g. 200 - 256 = -56.
TEST(SignedByte, MapsTheUpperHalfBelowZero) {
    const std::pair<std::uint8_t, int> cases[] = {{0, 0}, {127, 127}, {128, -128}, {200, -56},
                                                  {255, -1}};
    for (auto [byte, expected] : cases) EXPECT_EQ(SignedByte(byte), expected) << int(byte);
}

// Identifiers built from the four bytes as they stand in the file.
std::int32_t FromFileBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    // b0 becomes the low byte, matching a little-endian read of b0 b1 b2 b3; the cast to int32_t
    // makes a top byte of 0x80 or more negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b0) | b1 << 8 | b2 << 16 |
                                     static_cast<std::uint32_t>(b3) << 24);
}

// Any id up to 100000000, negatives included, prints as a decimal after '#'; larger ids print
// their four bytes in file order, with bytes below 31 shown as spaces.
TEST(IdText, NumbersUpToOneHundredMillionCharactersAbove) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {1, "#1"},
        {0, "#0"},
        {-7, "#-7"},
        {100000000, "#100000000"},
        {100000001, "# \xE1\xF5 "},                       // bytes 01 E1 F5 05
        {FromFileBytes('a', 'b', 'c', 'd'), "#abcd"},
        {FromFileBytes(1, 2, 'c', 'd'), "#  cd"},
        {FromFileBytes(30, 31, 'c', 'd'), "# \x1F" "cd"},  // 31 is kept, 30 is not
        {FromFileBytes('a', 'b', 'c', 0xE9), "#-379362719"}, // top bit set: negative
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(IdText(id), expected) << id;
}

// The first cases divide 1e9 by a period, e.g. 1e9 / 22675 = 44101.43..., which rounds to 44101.4,
// and 1e9 / 20833 = 48000.77... gives 48000.8. 20·log10(2) = 6.0206... gives 6.02. Large values
// keep every integer digit, as 1e20 shows, with no exponent form.
TEST(FormatDecimals, RoundsTheExactValueTiesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        std::string expected;
    };
    const Case cases[] = {
        {1e9 / 22675, 1, "44101.4"},
        {1e9 / 20833, 1, "48000.8"},
        {1e9 / 125000, 1, "8000.0"},
        {-1e9, 1, "-1000000000.0"},
        {0.25, 1, "0.3"},     // exact tie
        {-0.25, 1, "-0.3"},
        {0.125, 2, "0.13"},   // exact tie
        {-0.125, 2, "-0.13"},
        {1.005, 2, "1.00"},   // the double lies just below the tie
        {2.675, 2, "2.67"},
        {999.995, 2, "1000.00"}, // the double lies just above the tie, and carries
        {0.005, 2, "0.01"},
        {-9.996, 2, "-10.00"},
        {1000.0, 2, "1000.00"},
        {20 * std::log(2.0) / std::log(10.0), 2, "6.02"},
        {20 * std::log(0.5) / std::log(10.0), 2, "-6.02"},
        {-0.004, 2, "0.00"}, // rounds to zero: no minus sign
        {-0.0, 2, "0.00"},
        {-1e-22, 2, "0.00"},
        {1e20, 2, "100000000000000000000.00"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDecimals(c.value, c.decimals), c.expected) << c.value;
    }
}

} // namespace
} // namespace marlith

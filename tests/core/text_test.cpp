/*
 * Checks the text helpers: UTF-8 decoding one sequence at a time, validation of whole texts and
 * encoding, the Windows-1252 mapping, hex formatting, GUID text and sub-format classification, and
 * the file-name patterns. Each test walks a table of inputs and their expected results.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_patterns.h"
#include "core/text/guid.h"
#include "core/text/hex.h"
#include "core/text/utf8.h"
#include "core/text/windows1252.h"

namespace marlith::test {
namespace {

// Views the characters of a string as bytes without copying them, so the span is only valid while
// the text lives.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Utf8, DecodesTheFirstSequenceOrTheBytesToReplace) {
    struct Case {
        std::string_view text;
        Utf8Step expected;
    };
    // Cases give length, wellFormed, cutShort and the code point. An ill-formed sequence reports
    // length 1, so one byte is replaced and decoding goes on. A truncated sequence is the
    // exception: it covers its bytes, 2 here. cutShort is set only when the text ends inside the
    // sequence, not when another byte interrupts it.
    const Case cases[] = {
        {"A", {1, true, false, U'A'}},
        {"\xC3\xA9x", {2, true, false, 0xE9}},
        {"\xE2\x82\xAC", {3, true, false, 0x20AC}},
        {"\xF0\x9F\x8E\xB5", {4, true, false, 0x1F3B5}},
        {"\xF4\x8F\xBF\xBF", {4, true, false, 0x10FFFF}},
        {"\xC0\x80", {1, false, false, 0}},         // overlong lead
        {"\xE0\x80\x80", {1, false, false, 0}},     // overlong three bytes
        {"\xED\xA0\x80", {1, false, false, 0}},     // surrogate
        {"\xF4\x90\x80\x80", {1, false, false, 0}}, // past U+10FFFF
        {"\xF5\x80", {1, false, false, 0}},
        {"\x80", {1, false, false, 0}},             // lone continuation byte
        {"\xE2\x82", {2, false, true, 0}},          // cut short at the end
        {"\xE2\x82x", {2, false, false, 0}},        // cut short by another byte
    };
    for (const Case& c : cases) {
        Utf8Step step = DecodeUtf8(c.text);
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(step.length, c.expected.length);
        EXPECT_EQ(step.wellFormed, c.expected.wellFormed);
        EXPECT_EQ(step.cutShort, c.expected.cutShort);
        // The code point is compared only for well-formed sequences.
        if (c.expected.wellFormed) {
            EXPECT_EQ(step.codePoint, c.expected.codePoint);
        }
    }
}

TEST(Utf8, ValidatesWholeTexts) {
    EXPECT_TRUE(IsValidUtf8(BytesOf("")));
    EXPECT_TRUE(IsValidUtf8(BytesOf("plain ASCII\n")));
    EXPECT_TRUE(IsValidUtf8(BytesOf("caf\xC3\xA9 \xF0\x9F\x8E\xB5")));
    // A text that ends inside a sequence, or holds a surrogate, fails as a whole.
    EXPECT_FALSE(IsValidUtf8(BytesOf("caf\xE9")));
    EXPECT_FALSE(IsValidUtf8(BytesOf("ends inside \xE2\x82")));
    EXPECT_FALSE(IsValidUtf8(BytesOf("\xED\xBF\xBF")));
}

TEST(Utf8, EncodesEveryLengthAndDecodesBack) {
    // One code point for each encoded length from one to four bytes, plus U+FFFD.
    for (char32_t c : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0xFFFD}, char32_t{0x1F3B5}}) {
        std::string text;
        AppendUtf8(text, c);
        Utf8Step step = DecodeUtf8(text);
        EXPECT_TRUE(step.wellFormed);
        EXPECT_EQ(step.length, text.size());
        EXPECT_EQ(step.codePoint, c);
    }
}

TEST(Windows1252, MapsTheRangeThatDiffersFromLatin1) {
    EXPECT_EQ(Windows1252ToUnicode(0x41), U'A');
    EXPECT_EQ(Windows1252ToUnicode(0x80), U'\u20AC');
    // An undefined code maps to itself.
    EXPECT_EQ(Windows1252ToUnicode(0x81), char32_t{0x81}); // undefined: kept
    EXPECT_EQ(Windows1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(Windows1252ToUnicode(0xE9), char32_t{0xE9});
}

TEST(Hex, WritesBytesAndNumbers) {
    // Hex2 always gives two uppercase digits, with a leading zero where needed.
    const std::pair<std::uint8_t, std::string> cases[] = {{0, "00"}, {10, "0A"}, {171, "AB"}, {255, "FF"}};
    for (const auto& [byte, expected] : cases) EXPECT_EQ(Hex2(byte), expected);
    const std::uint8_t bytes[] = {0x00, 0xAB, 0x0F};
    // LowerHexText gives lowercase pairs and an empty text for no bytes. UpperHexNumber has no
    // leading zeros, and 0 gives "0".
    EXPECT_EQ(LowerHexText(bytes), "00ab0f");
    EXPECT_EQ(LowerHexText({}), "");
    EXPECT_EQ(UpperHexNumber(0), "0");
    EXPECT_EQ(UpperHexNumber(0xFE), "FE");
    EXPECT_EQ(UpperHexNumber(0xFFFF), "FFFF");
}

TEST(Guid, WritesTheFirstGroupsLittleEndianAndKnowsTheSubFormatFamilies) {
    struct Case {
        std::array<std::uint8_t, GuidSize> bytes;
        std::string_view text;
        SubFormatFamily family;
        std::uint16_t tag;
        std::optional<std::uint16_t> dataTag; // the format its data is
    };
    // GuidText reverses the bytes of the first three groups, bytes 0 to 3, 4 to 5 and 6 to 7, and
    // prints the last eight bytes in order. In the last case, 00 11 22 33 becomes 33221100. The
    // tag comes from the first two bytes.
    const Case cases[] = {
        {{0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71},
         "00000001-0000-0010-8000-00aa00389b71", SubFormatFamily::Standard, 1, 1},
        {{0xFE, 0xFF, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71},
         "0000fffe-0000-0010-8000-00aa00389b71", SubFormatFamily::Standard, 0xFFFE, 0xFFFE},
        {{0x03, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0, 0, 0},
         "00000003-0721-11d3-8644-c8c1ca000000", SubFormatFamily::AmbisonicB, 3, 3},
        {{0x02, 0, 0, 0, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA, 0, 0, 0},
         "00000002-0721-11d3-8644-c8c1ca000000", SubFormatFamily::AmbisonicB, 2, std::nullopt},
        // The tag's high half is not zero: not a standard sub-format.
        {{0x01, 0, 0x01, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71},
         "00010001-0000-0010-8000-00aa00389b71", SubFormatFamily::Other, 1, std::nullopt},
        {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         "33221100-5544-7766-8899-aabbccddeeff", SubFormatFamily::Other, 0x1100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GuidText(c.bytes.data()), c.text);
        SubFormat subFormat = ClassifySubFormat(c.bytes.data());
        EXPECT_EQ(subFormat.family, c.family);
        EXPECT_EQ(subFormat.tag, c.tag);
        // DataTag is empty for the Other family and for the AmbisonicB case with tag 2.
        EXPECT_EQ(subFormat.DataTag(), c.dataTag);
    }
}

TEST(FilePatterns, MatchTheRiffExtensionsInAnyCase) {
    struct Case {
        std::string_view name;
        bool window; // RiffFilePattern
        bool batch;  // BatchFilePattern
    };
    // Matching uses the whole final extension and ignores case: ".wav" alone matches, but "wav"
    // without a dot does not. Every name RiffFilePattern accepts here is also accepted by
    // BatchFilePattern, which adds sf3, RF64, bw64 and amb.
    const Case cases[] = {
        {"take.wav", true, true},    {"TAKE.WAV", true, true},       {"bank.sf2", true, true},
        {"gm.DLS", true, true},      {"prog.akp", true, true},       {"prog.AK1", true, true},
        {".wav", true, true},        {"old.take.wav", true, true},   {"bank.sf3", false, true},
        {"long.RF64", false, true},  {"long.bw64", false, true},     {"field.amb", false, true},
        {"take.wave", false, false}, {"take.wav.bak", false, false}, {"prog.ak", false, false},
        {"prog.akai", false, false}, {"wav", false, false},          {"", false, false},
        {"take_wav", false, false},  {"bank.sf", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesFilePattern(RiffFilePattern, c.name), c.window) << c.name;
        EXPECT_EQ(MatchesFilePattern(BatchFilePattern, c.name), c.batch) << c.name;
    }
}

} // namespace
} // namespace marlith::test

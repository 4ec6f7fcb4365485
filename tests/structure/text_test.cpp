/*
 * Checks the text helpers behind the structure output: numbers grouped by commas, chunk IDs with
 * unprintable bytes escaped as \xNN, strings made fit for a terminal, and strings written as JSON.
 * The JSON cases build the expected output with RapidJSON's own writer, so JsonStringOfText must
 * match it byte for byte on ordinary text. It may differ only for the characters RapidJSON leaves
 * raw, which it escapes. Each test stands alone.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "structure/text.h"

namespace marlith::test {
namespace {

TEST(StructureText, GroupedNumbers) {
    // The last case, UINT64_MAX, is the longest number GroupedNumber can be given.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {9'800'000'000, "9,800,000,000"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(structure::GroupedNumber(value), text);
}

// The first group has one, two or three digits: every length, at both of its ends.
TEST(StructureText, GroupedNumbersOfEveryLength) {
    // A reference grouping that inserts a comma every three digits from the right. It stops once
    // the first group has 1 to 3 digits, so 1234567 gives 1,234,567.
    auto grouped = [](std::uint64_t value) {
        std::string digits = std::to_string(value);
        for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
        return digits;
    };
    std::uint64_t power = 1;
    // For each digit count from 1 to 20, checks the smallest number of that length (a power of
    // ten) and the largest. At 20 digits the largest is UINT64_MAX, since 10^20 - 1 does not fit.
    for (int length = 1; length <= 20; ++length) {
        std::uint64_t last = length == 20 ? UINT64_MAX : power * 10 - 1;
        EXPECT_EQ(structure::GroupedNumber(power), grouped(power));
        EXPECT_EQ(structure::GroupedNumber(last), grouped(last));
        // power stops at 10^19, because one more multiplication would overflow.
        if (length < 20) power *= 10;
    }
}

TEST(StructureText, IdsEscapeWhatIsNotPrintable) {
    EXPECT_EQ(structure::ChunkIdText(FourCC("fmt ")), "fmt ");
    // The backslash is escaped as \x5C too, so every backslash in the output starts an escape.
    EXPECT_EQ(structure::ChunkIdText(FourCC::FromBytes(0, 1, 'a', '\\')), "\\x00\\x01a\\x5C");
    EXPECT_EQ(structure::ChunkIdText(FourCC::FromBytes(0x7F, 0xFF, 'Z', 0x1B)), "\\x7F\\xFFZ\\x1B");
}

TEST(StructureText, SafeTextKeepsValidUtf8AndEscapesControls) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                     // é kept
        {"a\nb\x1B", "a\\x0Ab\\x1B"},                       // C0 controls
        {"\xC2\x85", "\\x85"},                               // a C1 control, by its code point
        {"\xFF" "a", "\xEF\xBF\xBD" "a"},                    // an invalid byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // an overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // cut short
    };
    for (const auto& [input, safe] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(structure::SafeText(input), safe);
    }
    // ValidUtf8 only replaces invalid bytes. Unlike SafeText, it leaves the newline as it is.
    EXPECT_EQ(structure::ValidUtf8("a\n\xFF"), "a\n\xEF\xBF\xBD");
}

TEST(StructureText, JsonStringsAreRapidJsonsSaveForTheCharactersItLeavesRaw) {
    // Every ASCII character, NUL included, and some beyond: as RapidJSON writes them.
    std::string text;
    // Covers bytes 0 to 0x7E. DEL is left out here because RapidJSON writes it raw.
    for (int c = 0; c < 0x7F; ++c) text += static_cast<char>(c);
    text += "\xC2\xA0\xC3\xA9\xE2\x80\xA7\xE2\x80\xAA\xEF\xBF\xBD\xF0\x9F\x98\x80";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    EXPECT_FALSE(structure::HasUnsafeJsonCharacter(text));
    EXPECT_EQ(structure::JsonStringOfText(text), std::string(buffer.GetString(), buffer.GetSize()));
    // Those it leaves raw: DEL, U+0080-U+009F, U+2028, U+2029.
    const std::string unsafe = "\x7F\xC2\x80\xC2\x9B\xC2\x9F\xE2\x80\xA8\xE2\x80\xA9";
    // substr(1, 2) is the two bytes of U+0080 alone, which is enough to flag the text.
    EXPECT_TRUE(structure::HasUnsafeJsonCharacter("a" + unsafe.substr(1, 2)));
    EXPECT_EQ(structure::JsonStringOfText(unsafe), R"("\u007F\u0080\u009B\u009F\u2028\u2029")");
}

TEST(StructureText, JsonStringOfBytesHasACharacterPerByte) {
    EXPECT_EQ(structure::JsonStringOfBytes(std::string("a\0\"\\\x7F\x80\xFF z", 9)),
              R"("a\u0000\u0022\u005C\u007F\u0080\u00FF z")");
}

} // namespace
} // namespace marlith::test

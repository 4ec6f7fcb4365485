#include <gtest/gtest.h>

#include "structure/text.h"

namespace marlith::test {
namespace {

TEST(StructureText, GroupedNumbers) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {9'800'000'000, "9,800,000,000"},
        {18446744073709551615u, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(structure::GroupedNumber(value), text);
}

TEST(StructureText, IdsEscapeWhatIsNotPrintable) {
    EXPECT_EQ(structure::ChunkIdText(FourCC("fmt ")), "fmt ");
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
    EXPECT_EQ(structure::ValidUtf8("a\n\xFF"), "a\n\xEF\xBF\xBD");
}

} // namespace
} // namespace marlith::test

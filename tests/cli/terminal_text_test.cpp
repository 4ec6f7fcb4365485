#include <gtest/gtest.h>

#include "cli/terminal_text.h"

namespace marlith {
namespace {

TEST(TerminalText, ConvertsToUtf8AndShowsControlsAsSymbols) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\xB7\xB5\xE9", "\xC2\xB7\xC2\xB5\xC3\xA9"}, // middle dot, micro, e acute
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},         // euro sign, Y diaeresis
        {"<\x1B[2J>", "<\xE2\x90\x9B[2J>"},           // ESC becomes its control picture
        {std::string("\0\t\x7F", 3), "\xE2\x90\x80\xE2\x90\x89\xE2\x90\xA1"},
        {"a\rb", "a\xE2\x90\x8D" "b"},               // a CR that ends no line
        {"\x81\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // undefined codes: C1 controls
    };
    for (const auto& [report, expected] : cases) EXPECT_EQ(TerminalText(report), expected);
}

} // namespace
} // namespace marlith

/*
 * Checks the terminal form of report lines and file names: bytes taken from a file become UTF-8,
 * and controls are shown as visible symbols so they cannot act on a terminal. The table cases fix
 * the exact output for each encoding. Windows-1252 converts byte by byte, while utf-8 and auto
 * decide how quoted text is read. A randomized test then checks that no line or name, whatever its
 * bytes, comes out as malformed UTF-8 or holds a control other than the one final LF.
 */
#include <gtest/gtest.h>

#include <random>

#include "cli/display_name.h"
#include "report/display_text.h"
#include "cli/terminal_text.h"
#include "core/text/utf8.h"

namespace marlith {
namespace {

using namespace marlith::cli;

TEST(TerminalText, ConvertsToUtf8AndShowsControlsAsSymbols) {
    // Windows-1252 converts every byte on its own, so even bytes that form UTF-8 become two
    // characters each, as the last case shows.
    const TerminalForm terminal(TextEncoding::Windows1252);
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n", "a\n"},
        {"\xB7\xB5\xE9", "\xC2\xB7\xC2\xB5\xC3\xA9"}, // middle dot, micro, e acute
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},         // euro sign, Y diaeresis
        {"<\x1B[2J>", "<\xE2\x90\x9B[2J>"},           // ESC becomes its control picture
        {std::string("\0\t\x7F", 3), "\xE2\x90\x80\xE2\x90\x89\xE2\x90\xA1"},
        {"a\rb", "a\xE2\x90\x8D" "b"},               // a CR that ends no line
        {"\x81\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // undefined codes: C1 controls
        // Only the line's final CR LF ends it: one inside came from the file.
        {"<a\r\nb> (2 bytes)\r\n", "<a\xE2\x90\x8D\xE2\x90\x8A" "b> (2 bytes)\n"},
        {"\"G\xC3\xB6\"\r\n", "\"G\xC3\x83\xC2\xB6\"\n"}, // UTF-8 bytes taken one by one
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(terminal.Line(line), expected);
    }
}

TEST(TerminalText, EncodingOfQuotedTexts) {
    struct Case {
        const char* what;
        std::string line;
        std::string utf8;       // --encoding=utf-8
        std::string automatic;  // --encoding=auto
    };
    // A quoted UTF-8 text followed by the line's CR LF. Several cases put it after different
    // prefixes.
    const std::string groesse = "\"Gr\xC3\xB6\xC3\x9F" "e\"\r\n";
    const Case cases[] = {
        {"UTF-8 text", "        " + groesse, "        \"Gr\xC3\xB6\xC3\x9F" "e\"\n",
         "        \"Gr\xC3\xB6\xC3\x9F" "e\"\n"},
        {"Windows-1252 text", "\"Gr\xF6\xDF" "e\"\r\n", "\"Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e\"\n",
         "\"Gr\xC3\xB6\xC3\x9F" "e\"\n"},
        {"ASCII alone is not taken as UTF-8 by auto", "\"abc\"\r\n", "\"abc\"\n", "\"abc\"\n"},
        {"a cue point's label", "#1: " + groesse, "#1: \"Gr\xC3\xB6\xC3\x9F" "e\"\n",
         "#1: \"Gr\xC3\xB6\xC3\x9F" "e\"\n"},
        {"text before the quotes stays Windows-1252", "<\xC3\xB6> (1 bytes)\r\n",
         "<\xC3\x83\xC2\xB6> (1 bytes)\n", "<\xC3\x83\xC2\xB6> (1 bytes)\n"},
        {"the preview's control mark", "\"\xC3\xB6\xB7x\"\r\n", "\"\xC3\xB6\xC2\xB7x\"\n",
         "\"\xC3\xB6\xC2\xB7x\"\n"},
        {"a sequence cut by the preview's end", "\"\xC3\xB6\xE2\x82...\"\r\n",
         "\"\xC3\xB6\xEF\xBF\xBD...\"\n", "\"\xC3\xB6\xEF\xBF\xBD...\"\n"},
        {"C1 control and DEL", "\"\xC3\xB6\xC2\x9B\x7F\"\r\n",
         "\"\xC3\xB6\xEF\xBF\xBD\xE2\x90\xA1\"\n", "\"\xC3\xB6\xEF\xBF\xBD\xE2\x90\xA1\"\n"},
        {"overlong and surrogate", "\"\xC3\xB6\xC0\xAF\xED\xA0\x80\"\r\n",
         "\"\xC3\xB6\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"\n",
         "\"\xC3\x83\xC2\xB6\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xE2\x82\xAC\"\n"},
        {"a quote inside the text", "\"a\"\xC3\xB6\"\r\n", "\"a\"\xC3\xB6\"\n",
         "\"a\"\xC3\xB6\"\n"},
        {"no closing quote", "\"\xC3\xB6\r\n", "\"\xC3\x83\xC2\xB6\n", "\"\xC3\x83\xC2\xB6\n"},
    };
    // Each line goes through both forms. utf-8 decodes quoted text as UTF-8 and replaces bad
    // sequences, while auto falls back to Windows-1252 when the quoted text is not valid UTF-8, as
    // in the overlong and surrogate case.
    const TerminalForm utf8(TextEncoding::Utf8), automatic(TextEncoding::Auto);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8.Line(c.line), c.utf8);
        EXPECT_EQ(automatic.Line(c.line), c.automatic);
    }
}

// ShownName converts names that are not UTF-8 as Windows-1252 and shows controls as symbols.
// RawName keeps the bytes but replaces the C0 controls of the second case with '?'.
TEST(DisplayName, NamesCannotActOnTheTerminal) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // name, on a terminal, in --raw
        {"a/Gr\xC3\xB6\xC3\x9F" "e.wav", "a/Gr\xC3\xB6\xC3\x9F" "e.wav",
         "a/Gr\xC3\xB6\xC3\x9F" "e.wav"},
        {"x\x1B]0;t\x07\n.wav", "x\xE2\x90\x9B]0;t\xE2\x90\x87\xE2\x90\x8A.wav", "x?]0;t??.wav"},
        {"Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e"}, // not UTF-8: Windows-1252
        {"\xC2\x9B" "1m\x9B" "2m", "\xEF\xBF\xBD" "1m\xE2\x80\xBA" "2m", "\xC2\x9B" "1m\x9B" "2m"},
    };
    for (const auto& [name, terminal, raw] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ShownName(name), terminal);
        EXPECT_EQ(RawName(name), raw);
    }
}

// Well-formed UTF-8 free of controls (C0, DEL, C1), but for one final LF.
::testing::AssertionResult SafeForATerminal(std::string_view shown, bool lineEnd) {
    // When lineEnd is set, the text must end in LF, and that LF alone is exempt from the control
    // check below.
    if (lineEnd) {
        if (!shown.ends_with('\n')) return ::testing::AssertionFailure() << "no LF at the end";
        shown.remove_suffix(1);
    }
    while (!shown.empty()) {
        Utf8Step step = DecodeUtf8(shown);
        char32_t c = step.codePoint;
        if (!step.wellFormed) return ::testing::AssertionFailure() << "not UTF-8";
        // Fails on any code point below 0x20 or from 0x7F to 0x9F, which covers C0, DEL and C1.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return ::testing::AssertionFailure() << "control " << static_cast<int>(c);
        }
        shown.remove_prefix(step.length);
    }
    return ::testing::AssertionSuccess();
}

// Lines made of the bytes that matter here (quotes, UTF-8 lead and continuation
// bytes, the preview's mark, ESC, CSI, CR, LF, dots) and any byte at all.
TEST(TerminalText, NothingFromTheFileReachesTheTerminalRaw) {
    // Half of the picks come from this list and half are random bytes, so these bytes turn up far
    // more often than chance alone would give.
    const std::uint8_t interesting[] = {'"', '.', 0xB7, 0xC2, 0xC3, 0xE2, 0xF0, 0x80,
                                        0x9B, 0xBF, 0x1B, '\r', '\n', 0x7F, 'a'};
    // A fixed seed keeps the 20000 lines the same on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    const TerminalForm forms[] = {TerminalForm(TextEncoding::Windows1252),
                                  TerminalForm(TextEncoding::Utf8),
                                  TerminalForm(TextEncoding::Auto)};
    for (int i = 0; i < 20000; ++i) {
        // Lines are 0 to 39 bytes long before the optional quote and CR LF are added.
        std::string line(random() % 40, '\0');
        for (char& c : line) {
            auto pick = random() % (2 * std::size(interesting));
            c = static_cast<char>(pick < std::size(interesting) ? interesting[pick] : random());
        }
        if (random() % 2 == 0) line += '"';
        if (random() % 2 == 0) line += "\r\n";
        bool ended = line.ends_with("\r\n"); // also when the random bytes end so
        SCOPED_TRACE(::testing::PrintToString(line));
        for (const TerminalForm& form : forms) {
            // ended tells the check to expect exactly one final LF.
            ASSERT_TRUE(SafeForATerminal(form.Line(line), ended));
        }
        // Names are checked with no line end, since a name must never produce an LF.
        ASSERT_TRUE(SafeForATerminal(ShownName(line), false));
    }
}

} // namespace
} // namespace marlith

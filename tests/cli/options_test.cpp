/*
 * Checks how ParseCommandLine turns arguments into an action, a set of options and a list of
 * paths, and which combinations it rejects with which message. Every test goes through Parse,
 * which puts the program name in front and a null pointer at the end, as main would receive them.
 * Most tests walk a table of cases under SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cli/options.h"

namespace marlith {
namespace {

using namespace marlith::cli;

// The words are copied into owned strings first, so argv can hold non-const pointers into them.
// The words vector is not changed after the pointers are taken, because growing it could move the
// strings. argc counts the words but not the trailing nullptr.
ParsedCommandLine Parse(const std::vector<const char*>& arguments) {
    std::vector<std::string> words = {"marlith-report"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(Options, ReadsOptionsAndFilesInAnyOrder) {
    // After "--" every word is a path even if it looks like an option, so --help and -V end up in
    // paths and do not change the action. "-" before it is a path too, while --raw before it still
    // sets the option.
    ParsedCommandLine parsed = Parse({"a.wav", "--raw", "-", "--", "--help", "-V"});
    EXPECT_EQ(parsed.action, CliAction::Report);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.raw);
    // encoding is tested as false, so it stays empty when no --encoding is given.
    EXPECT_FALSE(parsed.options.encoding);
    EXPECT_EQ(parsed.options.paths, (std::vector<std::string>{"a.wav", "-", "--help", "-V"}));
}

TEST(Options, Encodings) {
    const std::pair<const char*, TextEncoding> cases[] = {
        {"--encoding=utf-8", TextEncoding::Utf8},
        {"--encoding=windows-1252", TextEncoding::Windows1252},
        {"--enc=auto", TextEncoding::Auto}, // an unambiguous abbreviation
    };
    for (const auto& [option, encoding] : cases) {
        SCOPED_TRACE(option);
        ParsedCommandLine parsed = Parse({option, "a.wav"});
        EXPECT_EQ(parsed.action, CliAction::Report);
        EXPECT_EQ(parsed.options.encoding, encoding);
    }
    // The value may also come as the next word. That word is consumed and does not become a path.
    ParsedCommandLine separate = Parse({"--encoding", "auto", "a.wav"});
    EXPECT_EQ(separate.options.encoding, TextEncoding::Auto);
    EXPECT_EQ(separate.options.paths, std::vector<std::string>{"a.wav"});
}

TEST(Options, HelpAndVersionWinOverWhatFollows) {
    const std::pair<std::vector<const char*>, CliAction> cases[] = {
        {{"-h"}, CliAction::Help},
        {{"--help", "--bogus"}, CliAction::Help},
        {{"--he"}, CliAction::Help},
        {{"a.wav", "-V"}, CliAction::Version},
        {{"--version"}, CliAction::Version},
    };
    // Help and version are chosen even with an unknown option after them (--bogus) or a path
    // before them (a.wav), and the abbreviation --he counts as --help.
    for (const auto& [arguments, action] : cases) {
        SCOPED_TRACE(arguments[0]);
        EXPECT_EQ(Parse(arguments).action, action);
    }
}

TEST(Options, UsageErrors) {
    struct Case {
        std::vector<const char*> arguments;
        std::string error; // empty: getopt_long's own message
    };
    // There are three kinds of error: a missing operand, rejections by getopt_long with an empty
    // error text, and checks of which options go together, whose text must match exactly.
    const Case cases[] = {
        {{}, "missing file operand"},
        {{"--raw"}, "missing file operand"},
        {{"--bogus", "a.wav"}, ""},
        {{"-x", "a.wav"}, ""},
        {{"--raw=yes", "a.wav"}, ""},
        {{"a.wav", "--encoding"}, ""},
        {{"--encoding=latin1", "a.wav"},
         "invalid argument 'latin1' for '--encoding'\nValid arguments are:\n"
         "  - 'windows-1252'\n  - 'utf-8'\n  - 'auto'"},
        {{"--raw", "--encoding=utf-8", "a.wav"},
         "--encoding applies to the terminal form only, not to --raw"},
        {{"--files-from=list"}, "--files-from goes with --json, --tree or --check"},
        {{"--diff", "--json", "--files-from=list", "a.wav", "b.wav"}, "--files-from goes with --json, --tree or --check"},
        {{"--check", "--null", "a.wav"}, "--null goes with --files-from"},
        {{"--check", "--files-from=-", "-"}, "--files-from=- reads standard input, which cannot be a FILE as well"},
        {{"--json", "--tree", "--files-from=list"}, "--json and --tree do not go together"},
        {{"--full", "a.wav"}, "--full goes with --tree"},
        {{"--check", "--full", "a.wav"}, "--full goes with --tree"},
        {{"--diff", "--full", "a.wav", "b.wav"}, "--full goes with --tree"},
    };
    for (const Case& c : cases) {
        // An empty argument list has no first word to trace, so its case is labelled "nothing".
        SCOPED_TRACE(c.arguments.empty() ? "nothing" : c.arguments[0]);
        ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.action, CliAction::UsageError);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// --full is accepted whenever --tree is present, before or after --full and alongside --check.
TEST(Options, FullGoesWithTheTree) {
    for (std::vector<const char*> arguments : {std::vector<const char*>{"--tree", "--full", "a.wav"},
                                               std::vector<const char*>{"--full", "--check", "--tree", "a.wav"}}) {
        ParsedCommandLine parsed = Parse(arguments);
        EXPECT_EQ(parsed.action, CliAction::Report) << parsed.error;
        EXPECT_TRUE(parsed.options.structure.full);
    }
    // Without --full, structure.full stays false.
    EXPECT_FALSE(Parse({"--tree", "a.wav"}).options.structure.full);
}

TEST(Options, HelpListsEveryOption) {
    // A newline goes in front so that every option line, the first one included, can be found as a
    // newline followed by its expected indent. Options without a short form are indented past the
    // "-h, " column.
    std::string help = "\n" + OptionsHelp();
    for (const char* line : {"      --raw ", "      --encoding=NAME ", "  -h, --help ",
                             "  -V, --version "}) {
        EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line << "\n" << help;
    }
}

} // namespace
} // namespace marlith

// A command line's options as one table, shared by marlith-report and marlith-repair:
// getopt_long's arrays and the option lines of --help are made from the same rows, so
// that the two can never disagree. A row is any struct with the members
//   const char* name;       the long name
//   char shortName;         '\0': long form only
//   const char* valueName;  null: takes no value
//   const char* help;       lines after the first start with '\n'
#pragma once

#include <getopt.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::cli {

// How reading the options ended.
enum class OptionsRead {
    Done,    // every option taken; the operands are filled in
    Stopped, // the callback asked to stop (--help, --version, a value it refused)
    Refused, // getopt_long found an error and has written it to standard error
};

// Reads the options of argv as GNU tools do (options anywhere, "--" ends them), named
// `program` in getopt_long's messages, and hands each to `take(row, value)` in order;
// `take` returns false to stop. The operands go to `operands`.
template <typename Row, typename Take>
OptionsRead ReadOptions(std::string_view program, std::span<const Row> rows, int argc, char** argv,
                        std::vector<std::string>& operands, Take take) {
    // getopt_long's value for a row without a short name: past every character.
    constexpr int LongOnlyBase = 256;
    auto valueOf = [&rows](std::size_t row) {
        return rows[row].shortName != '\0' ? rows[row].shortName : LongOnlyBase + static_cast<int>(row);
    };
    std::vector<option> longOptions;
    std::string shortOptions;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Row& o = rows[row];
        longOptions.push_back({o.name, o.valueName ? required_argument : no_argument, nullptr, valueOf(row)});
        if (o.shortName != '\0') {
            shortOptions += o.shortName;
            if (o.valueName) shortOptions += ':';
        }
    }
    longOptions.push_back({});

    // getopt_long reorders its array and names the program after argv[0] in its
    // messages: give it a copy whose first entry is the program's name.
    std::vector<char*> args(argv, argv + argc);
    std::string name(program);
    if (args.empty()) args.push_back(nullptr);
    args[0] = name.data();
    args.push_back(nullptr);

    optind = 0; // start afresh, also when called before
    opterr = 1;
    for (;;) {
        int value = getopt_long(static_cast<int>(args.size() - 1), args.data(), shortOptions.c_str(),
                                longOptions.data(), nullptr);
        if (value == -1) break;
        std::size_t row = 0;
        while (row < rows.size() && valueOf(row) != value) ++row;
        if (row == rows.size()) return OptionsRead::Refused; // '?'
        if (!take(rows[row], optarg)) return OptionsRead::Stopped;
    }
    for (int i = optind; i < static_cast<int>(args.size() - 1); ++i) {
        operands.emplace_back(args[static_cast<std::size_t>(i)]);
    }
    return OptionsRead::Done;
}

// The option lines of --help, a row each: "  -r, --recursive       walk directories".
template <typename Row>
std::string OptionLines(std::span<const Row> rows) {
    constexpr std::size_t HelpColumn = 24;
    std::string text;
    for (const Row& o : rows) {
        std::string left = o.shortName != '\0' ? std::string("  -") + o.shortName + ", " : "      ";
        left += std::string("--") + o.name;
        if (o.valueName) left += std::string("=") + o.valueName;
        left.resize(std::max(HelpColumn, left.size() + 2), ' ');
        text += left;
        for (char c : std::string_view(o.help)) {
            text += c;
            if (c == '\n') text.append(HelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

} // namespace marlith::cli

#include "repair_cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace marlith::repair_cli {

namespace {

constexpr const char* ProgramName = "marlith-repair";

// One option: getopt_long's table, the checks and --help all come from these rows.
struct OptionRow {
    const char* name;
    char shortName;        // '\0': long form only
    const char* valueName; // null: takes no value
    const char* help;      // lines after the first start with '\n'
    void (*apply)(ParsedRepairLine& parsed, const char* value);
};

constexpr OptionRow OptionTable[] = {
    {"dry-run", 'n', nullptr, "list the changes, write nothing",
     [](ParsedRepairLine& parsed, const char*) { parsed.options.dryRun = true; }},
    {"json", '\0', nullptr, "the changes as JSON Lines, one object a change",
     [](ParsedRepairLine& parsed, const char*) { parsed.options.json = true; }},
    {"force", 'f', nullptr, "replace an existing OUT, OUT.rest and OUT.rest.txt\n(the last two removed when nothing is left out)",
     [](ParsedRepairLine& parsed, const char*) { parsed.options.force = true; }},
    {"in-place", 'i', nullptr, "repair IN itself, when every change overwrites\nheader bytes; the old bytes go to IN.marlith-undo",
     [](ParsedRepairLine& parsed, const char*) { parsed.options.inPlace = true; }},
    {"undo", '\0', nullptr, "put back the bytes IN.marlith-undo saved",
     [](ParsedRepairLine& parsed, const char*) { parsed.options.undo = true; }},
    {"like", '\0', "GOOD",
     "a file without a usable fmt, or with no header at all,\ngets its header from GOOD, a good file of the same\nrecorder",
     [](ParsedRepairLine& parsed, const char* value) { parsed.options.like = value; }},
    {"help", 'h', nullptr, "show this help and exit", [](ParsedRepairLine& parsed, const char*) { parsed.action = RepairAction::Help; }},
    {"version", 'V', nullptr, "show the version and exit",
     [](ParsedRepairLine& parsed, const char*) { parsed.action = RepairAction::Version; }},
};

std::string CheckCombination(const RepairOptions& options) {
    if (options.undo && (options.inPlace || options.dryRun || options.json || options.force || !options.like.empty())) {
        return "--undo goes alone, with IN";
    }
    std::size_t wanted = options.inPlace || options.undo ? 1 : 2;
    if (options.paths.size() < wanted) return options.paths.empty() ? "missing IN" : "missing OUT";
    if (options.paths.size() > wanted) {
        return "extra operand '" + options.paths[wanted] + "'" + (options.inPlace ? " (--in-place takes IN alone)" : "");
    }
    if (options.inPlace && options.force) return "--force is for OUT, which --in-place does not write";
    return {};
}

// getopt_long's value for a row without a short name: past every character.
constexpr int LongOnlyBase = 256;

int OptionValue(std::size_t row) {
    char shortName = OptionTable[row].shortName;
    return shortName != '\0' ? shortName : LongOnlyBase + static_cast<int>(row);
}

} // namespace

ParsedRepairLine ParseRepairLine(int argc, char** argv) {
    std::vector<option> longOptions;
    std::string shortOptions;
    for (std::size_t row = 0; row < std::size(OptionTable); ++row) {
        const OptionRow& o = OptionTable[row];
        longOptions.push_back({o.name, o.valueName ? required_argument : no_argument, nullptr, OptionValue(row)});
        if (o.shortName != '\0') shortOptions += o.shortName;
    }
    longOptions.push_back({});

    // getopt_long reorders its array and names the program after argv[0] in its
    // messages: give it a copy whose first entry is the program's name.
    std::vector<char*> args(argv, argv + argc);
    std::string program = ProgramName;
    if (args.empty()) args.push_back(nullptr);
    args[0] = program.data();
    args.push_back(nullptr);

    ParsedRepairLine parsed;
    optind = 0;
    opterr = 1;
    for (;;) {
        int value = getopt_long(static_cast<int>(args.size() - 1), args.data(), shortOptions.c_str(),
                                longOptions.data(), nullptr);
        if (value == -1) break;
        std::size_t row = 0;
        while (row < std::size(OptionTable) && OptionValue(row) != value) ++row;
        if (row == std::size(OptionTable)) {
            parsed.action = RepairAction::UsageError;
            return parsed;
        }
        OptionTable[row].apply(parsed, optarg);
        if (parsed.action != RepairAction::Repair) return parsed;
    }
    for (int i = optind; i < static_cast<int>(args.size() - 1); ++i) {
        parsed.options.paths.emplace_back(args[static_cast<std::size_t>(i)]);
    }
    parsed.error = CheckCombination(parsed.options);
    if (!parsed.error.empty()) parsed.action = RepairAction::UsageError;
    return parsed;
}

std::string RepairOptionsHelp() {
    constexpr std::size_t HelpColumn = 24;
    std::string text;
    for (const OptionRow& o : OptionTable) {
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

} // namespace marlith::repair_cli

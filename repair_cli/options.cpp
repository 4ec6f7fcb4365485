/*
 * Reads marlith-repair's command line from the single OptionTable. cli::ReadOptions takes the
 * rows, calls each row's apply as its option is met and gathers the operands into paths. Only when
 * reading ends as Done does CheckCombination judge the options and operand count together.
 * RepairOptionsHelp renders the same rows for --help, so the parser and the help text cannot drift
 * apart. Every outcome lands in ParsedRepairLine: an action, the options, and the message for
 * errors found here.
 */
#include "repair_cli/options.h"

#include "cli/option_table.h"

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

// The help and version rows only change the action. The callback in ParseRepairLine returns false
// once the action is no longer Repair.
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

// An empty string means the combination is fine. With --in-place and operands IN OUT, wanted is 1
// and size is 2, giving "extra operand 'OUT' (--in-place takes IN alone)". With no operands the
// result is "missing IN". With IN alone and no --in-place it is "missing OUT".
std::string CheckCombination(const RepairOptions& options) {
    if (options.undo && (options.inPlace || options.dryRun || options.json || options.force || !options.like.empty())) {
        return "--undo goes alone, with IN";
    }
    // --undo counts here only when it goes alone, since the first check already refused it beside
    // --in-place and the others.
    std::size_t wanted = options.inPlace || options.undo ? 1 : 2;
    if (options.paths.size() < wanted) return options.paths.empty() ? "missing IN" : "missing OUT";
    if (options.paths.size() > wanted) {
        return "extra operand '" + options.paths[wanted] + "'" + (options.inPlace ? " (--in-place takes IN alone)" : "");
    }
    // The operand counts are settled by this point, so this message is only reached when IN was
    // given alone.
    if (options.inPlace && options.force) return "--force is for OUT, which --in-place does not write";
    return {};
}

} // namespace

ParsedRepairLine ParseRepairLine(int argc, char** argv) {
    ParsedRepairLine parsed;
    // Options are applied in the order they appear on the line. A later --like replaces an earlier
    // one.
    cli::OptionsRead read = cli::ReadOptions<OptionRow>(ProgramName, OptionTable, argc, argv, parsed.options.paths,
                                                        [&parsed](const OptionRow& row, const char* value) {
                                                            row.apply(parsed, value);
                                                            return parsed.action == RepairAction::Repair;
                                                        });
    // Errors refused by getopt_long leave parsed.error empty, because getopt_long has already
    // printed them.
    if (read == cli::OptionsRead::Refused) parsed.action = RepairAction::UsageError;
    // Any outcome but Done returns before the combination check, so the action set while reading
    // stands.
    if (read != cli::OptionsRead::Done) return parsed;
    parsed.error = CheckCombination(parsed.options);
    if (!parsed.error.empty()) parsed.action = RepairAction::UsageError;
    return parsed;
}

std::string RepairOptionsHelp() { return cli::OptionLines<OptionRow>(OptionTable); }

} // namespace marlith::repair_cli

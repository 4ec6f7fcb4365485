// The command line of marlith-repair: its options as one table, read with getopt_long.
#pragma once

#include <string>
#include <vector>

namespace marlith::repair_cli {

struct RepairOptions {
    bool dryRun = false;
    bool json = false;
    bool force = false;
    bool inPlace = false;
    bool undo = false;
    std::string like; // --like GOOD: a good file of the same recorder
    std::vector<std::string> paths; // IN and OUT; IN alone with --in-place or --undo
};

enum class RepairAction { Repair, Help, Version, UsageError };

struct ParsedRepairLine {
    RepairAction action = RepairAction::Repair;
    RepairOptions options;
    // Why the command line is wrong. Empty for the errors getopt_long finds itself:
    // it has written those to standard error already.
    std::string error;
};

ParsedRepairLine ParseRepairLine(int argc, char** argv);

// The option lines of --help, one per option of the table.
std::string RepairOptionsHelp();

} // namespace marlith::repair_cli

// The command line of marlith-report: its options as one table, read with getopt_long.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/structure_command.h"

namespace marlith::cli {

// How the terminal form shows the quoted texts of a report line.
enum class TextEncoding {
    Windows1252, // as the report's own bytes
    Utf8,        // always as UTF-8, invalid sequences as U+FFFD
    Auto,        // as UTF-8 when valid with a multi-byte sequence, else Windows-1252
};

struct CliOptions {
    bool raw = false;
    std::optional<TextEncoding> encoding; // set only by --encoding
    cli::StructureOptions structure;      // --json, --tree, --check, -r, --all, -j
    bool diff = false;                    // --diff: paths holds the two files
    bool compareAudio = true;             // false: --no-audio
    std::optional<std::string> filesFrom; // --files-from: more FILEs, named in this list
    bool nulSeparated = false;            // --null: the list's names end with NUL
    std::string explain;                  // --explain: the finding code to explain
    std::vector<std::string> paths;
};

enum class CliAction { Report, Help, Version, Explain, UsageError };

struct ParsedCommandLine {
    CliAction action = CliAction::Report;
    CliOptions options;
    // Why the command line is wrong. Empty for the errors getopt_long finds itself:
    // it has written those to standard error already.
    std::string error;
};

// Reads argv[1...]; options and FILEs may come in any order, "--" ends the options.
// Long options may be shortened while they stay unambiguous.
ParsedCommandLine ParseCommandLine(int argc, char** argv);

// The option lines of --help, one per option of the table.
std::string OptionsHelp();

} // namespace marlith::cli

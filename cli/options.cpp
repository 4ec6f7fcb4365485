/*
 * Turns argv into a ParsedCommandLine for marlith-report. One table holds each option's names,
 * value, help text and an apply function. ReadOptions hands each option in turn to its row's
 * apply, which records it or returns why its value is wrong. OptionLines makes the --help lines
 * from the same rows. Once every option has been taken without a stop, CheckCombination checks the
 * rules between them, and a broken rule makes the action a usage error with its message.
 */
#include "cli/options.h"

#include "cli/option_table.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace marlith::cli {

namespace {

constexpr const char* ProgramName = "marlith-report";

// One option: getopt_long's table, the checks and --help all come from these rows.
struct OptionRow {
    const char* name;
    char shortName;        // '\0': long form only
    const char* valueName; // null: takes no value
    const char* help;      // lines after the first start with '\n'
    // Records the option; returns why its value is wrong, or an empty string.
    std::string (*apply)(ParsedCommandLine& parsed, const char* value);
};

struct EncodingName {
    std::string_view name;
    TextEncoding encoding;
};

// The order here is the order InvalidEncoding lists the names in. A name matches only when spelled
// exactly, so "UTF-8" is refused.
constexpr EncodingName EncodingNames[] = {
    {"windows-1252", TextEncoding::Windows1252},
    {"utf-8", TextEncoding::Utf8},
    {"auto", TextEncoding::Auto},
};

// Worded as GNU tools word a value that is not one of a list.
std::string InvalidEncoding(std::string_view value) {
    // For --encoding=latin1 the message is this line, then "Valid arguments are:" and one
    // indented, quoted line per known name.
    std::string message =
        "invalid argument '" + std::string(value) + "' for '--encoding'\nValid arguments are:";
    for (const EncodingName& known : EncodingNames) {
        message += "\n  - '" + std::string(known.name) + "'";
    }
    return message;
}

constexpr unsigned MaxJobs = 1024;

// The value of -j/--jobs: 1 to 1024, or nullopt.
std::optional<unsigned> ParseJobCount(std::string_view text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "8" gives 8, while "0", "1025", "8x", "" and "-1" all give
    // nullopt, the last because from_chars takes no sign for an unsigned value.
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > MaxJobs) {
        return std::nullopt;
    }
    return value;
}

// The order of the rows is the order of the --help lines; only -r, -j, -h and -V have short forms.
constexpr OptionRow OptionTable[] = {
    {"raw", '\0', nullptr,
     "write the report byte for byte: 8-bit Windows-1252 text,\nCR LF line ends",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.raw = true;
         return std::string();
     }},
    {"encoding", '\0', "NAME",
     "how the terminal form shows the file's quoted texts:\n"
     "windows-1252 (default), utf-8, or auto (UTF-8 when\n"
     "the text is valid UTF-8 with a non-ASCII character)",
     [](ParsedCommandLine& parsed, const char* value) {
         for (const EncodingName& known : EncodingNames) {
             if (known.name == value) {
                 parsed.options.encoding = known.encoding;
                 return std::string();
             }
         }
         return InvalidEncoding(value);
     }},
    {"json", '\0', nullptr, "the structure view as JSON Lines, one object a file",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.json = true;
         return std::string();
     }},
    {"tree", '\0', nullptr, "the structure view for people: the chunk tree",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.tree = true;
         return std::string();
     }},
    {"full", '\0', nullptr, "with --tree: every item of long lists, not only the\nfirst 20",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.full = true;
         return std::string();
     }},
    {"check", '\0', nullptr, "findings only: PATH: OFFSET: SEVERITY: CODE: message",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.check = true;
         return std::string();
     }},
    {"recursive", 'r', nullptr, "walk directories (with --json, --tree or --check)",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.recursive = true;
         return std::string();
     }},
    {"all", '\0', nullptr, "with -r: also every other file with a RIFF, RF64 or BW64\nheader",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.structure.all = true;
         return std::string();
     }},
    {"jobs", 'j', "N", "files checked at once (default: one per processor)",
     [](ParsedCommandLine& parsed, const char* value) {
         std::optional<unsigned> jobs = ParseJobCount(value);
         if (!jobs) return "invalid number of jobs '" + std::string(value) + "': 1 to 1024";
         parsed.options.structure.jobs = *jobs;
         return std::string();
     }},
    {"files-from", '\0', "LIST",
     "with --json, --tree or --check: also the FILEs named in\n"
     "LIST, one a line, after those given ('-': standard input)",
     [](ParsedCommandLine& parsed, const char* value) {
         // "-" is kept as given; ReadNameList and CheckCombination both read it as standard input.
         parsed.options.filesFrom = value;
         return std::string();
     }},
    {"null", '\0', nullptr, "with --files-from: names end with NUL, as find -print0\nwrites them",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.nulSeparated = true;
         return std::string();
     }},
    {"diff", '\0', nullptr, "compare the structures of two files",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.diff = true;
         return std::string();
     }},
    {"no-audio", '\0', nullptr, "with --diff: leave the audio out of the comparison",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.options.compareAudio = false;
         return std::string();
     }},
    {"explain", '\0', "CODE", "show what the finding CODE means, which writers cause\nit and what to do about it, and exit",
     [](ParsedCommandLine& parsed, const char* value) {
         parsed.options.explain = value;
         // Setting an action other than Report makes ParseCommandLine's callback return false.
         // Reading stops here, so the later options and the combination rules are never looked at;
         // --help and --version do the same.
         parsed.action = CliAction::Explain;
         return std::string();
     }},
    {"help", 'h', nullptr, "show this help and exit",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.action = CliAction::Help;
         return std::string();
     }},
    {"version", 'V', nullptr, "show the version and exit",
     [](ParsedCommandLine& parsed, const char*) {
         parsed.action = CliAction::Version;
         return std::string();
     }},
};

// Rules between options, checked once all are read.
std::string CheckCombination(const CliOptions& options) {
    // Rules are checked in this order, and the first one broken gives the message; an empty string
    // means the line is fine.
    const StructureOptions& structure = options.structure;
    bool structureView = structure.json || structure.tree || structure.check;
    if (options.raw && options.encoding) {
        return "--encoding applies to the terminal form only, not to --raw";
    }
    if ((options.raw || options.encoding) && (structure.Wanted() || options.diff)) {
        return "--raw and --encoding are for the report, not for the structure view or --diff";
    }
    if (options.nulSeparated && !options.filesFrom) return "--null goes with --files-from";
    if (!options.compareAudio && !options.diff) return "--no-audio goes with --diff";
    if (structure.full && !structure.tree) return "--full goes with --tree";
    if (options.filesFrom) {
        if (!structureView || options.diff) return "--files-from goes with --json, --tree or --check";
        // ReadNameList reads standard input to its end for the list, so "-" cannot also be a FILE.
        bool listOnStandardInput = *options.filesFrom == "-";
        if (listOnStandardInput && std::find(options.paths.begin(), options.paths.end(), "-") != options.paths.end()) {
            return "--files-from=- reads standard input, which cannot be a FILE as well";
        }
        // There is no "missing file operand" check here: with --files-from the list may supply
        // every FILE.
        return structure.json && structure.tree ? "--json and --tree do not go together" : "";
    }
    if (options.diff) {
        // jobs is 0 only when -j was not given, since ParseJobCount never yields 0.
        if (structure.tree || structure.check || structure.recursive || structure.all || structure.jobs != 0) {
            return "--diff goes with --json and --no-audio alone";
        }
        if (options.paths.size() != 2) {
            return "--diff compares two files, " + std::to_string(options.paths.size()) + " given";
        }
        return {};
    }
    if (structure.json && structure.tree) return "--json and --tree do not go together";
    if (structure.Wanted() && !structureView) return "-r, --all and -j go with --json, --tree or --check";
    // This is reached only without --files-from and --diff, whose FILEs are checked above.
    if (options.paths.empty()) return "missing file operand";
    return {};
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    OptionsRead read = ReadOptions<OptionRow>(ProgramName, OptionTable, argc, argv, parsed.options.paths,
                                              [&parsed](const OptionRow& row, const char* value) {
                                                  // Each apply returns an empty string on success, so
                                                  // error stays empty until a value is refused. Then
                                                  // the action becomes a usage error and reading
                                                  // stops.
                                                  parsed.error = row.apply(parsed, value);
                                                  if (!parsed.error.empty()) parsed.action = CliAction::UsageError;
                                                  // As GNU tools do, --help and --version (and
                                                  // --explain) win over everything after them.
                                                  return parsed.action == CliAction::Report;
                                              });
    // getopt_long has already written its message, so error stays empty and Run writes only the
    // "Try" line.
    if (read == OptionsRead::Refused) parsed.action = CliAction::UsageError;
    // The rules between options are checked only when every option was taken: "marlith-report
    // --diff a --help" shows help although --diff has one file.
    if (read != OptionsRead::Done) return parsed;
    parsed.error = CheckCombination(parsed.options);
    if (!parsed.error.empty()) parsed.action = CliAction::UsageError;
    return parsed;
}

// The lines are made from OptionTable, the same rows getopt_long reads, so --help lists exactly
// the options accepted.
std::string OptionsHelp() { return OptionLines<OptionRow>(OptionTable); }

} // namespace marlith::cli

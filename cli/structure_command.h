// marlith-report's structure view: --json, --tree and --check over files and
// directories, checked in parallel, written in the order of the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlith::cli {

struct StructureOptions {
    bool json = false;
    bool tree = false;
    bool check = false;
    bool recursive = false;
    bool all = false;
    unsigned jobs = 0; // 0: one per processor

    bool Wanted() const { return json || tree || check || recursive || all || jobs != 0; }
};

// The value of -j/--jobs: 1 to 1024, or nullopt (said on stderr). For option parsers
// that set StructureOptions themselves.
std::optional<unsigned> ParseJobCount(std::string_view text);

// Takes the option at args[0] (and its value at args[1] where it needs one): the count
// of arguments used, 0 when it is none of these, -1 when its value is wrong (said on
// stderr).
int TakeStructureOption(int count, char** args, StructureOptions& options);

// Runs the structure view over `paths` and returns the exit status: 0, 1 (--check: a
// file has an error finding; otherwise: a file is not RIFF or cannot be opened), or 2
// for options that do not go together (said on stderr).
int RunStructure(const StructureOptions& options, const std::vector<std::string>& paths, bool raw);

extern const std::string_view StructureHelp;

} // namespace marlith::cli

// marlith-report's structure view: --json, --tree and --check over files and
// directories, checked in parallel, written in the order of the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"

namespace marlith::cli {

struct StructureOptions {
    bool json = false;
    bool tree = false;
    bool full = false; // --tree: every item of long lists
    bool check = false;
    bool recursive = false;
    bool all = false;
    unsigned jobs = 0; // 0: one per processor

    bool Wanted() const { return json || tree || check || recursive || all || jobs != 0; }
};

// Runs the structure view (at least one of --json, --tree and --check) over `paths`,
// writing to `out`, and returns the exit status: 0, or 1 (--check: a file has an error
// finding; otherwise: a file is not RIFF or cannot be opened; always: the output could
// not be written).
int RunStructure(const StructureOptions& options, const std::vector<std::string>& paths, Output& out);

// The structure view's part of --help.
std::string StructureHelp();

} // namespace marlith::cli

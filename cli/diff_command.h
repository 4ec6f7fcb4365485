// marlith-report --diff A B [--json] [--no-audio]: the differences between two files'
// structures, with diff(1)'s exit statuses.
#pragma once

#include <string>
#include <string_view>

#include "cli/output.h"

namespace marlith::cli {

struct DiffCommand {
    std::string before;
    std::string after;
    bool json = false;
    bool compareAudio = true; // false: --no-audio
};

// Compares the two files, writing to `out`: 0 when their structures and bytes are the
// same (nothing printed), 1 when they differ, 2 on trouble (a file that cannot be opened
// or is not RIFF, or output that could not be written). Two names of one file (the
// same device and inode) are the same at once, without a read.
int RunDiff(const DiffCommand& command, Output& out);

extern const std::string_view DiffHelp;

} // namespace marlith::cli

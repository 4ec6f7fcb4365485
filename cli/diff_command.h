// marlith-report --diff A B [--json]: the differences between two files' structures,
// with diff(1)'s exit statuses.
#pragma once

#include <string_view>

namespace marlith::cli {

// True when --diff stands among the options (before any "--").
bool WantsDiff(int argc, char** argv);

// Parses the whole command line itself and runs the diff: 0 when the files' structures
// and bytes are the same (nothing printed), 1 when they differ, 2 on trouble (a file
// that cannot be opened or is not RIFF, or a usage error).
int RunDiff(int argc, char** argv);

extern const std::string_view DiffHelp;

} // namespace marlith::cli

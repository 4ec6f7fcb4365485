// marlith-report --diff A B [--json]: the differences between two files' structures,
// with diff(1)'s exit statuses.
#pragma once

#include <string>
#include <string_view>

namespace marlith::cli {

// Compares the two files: 0 when their structures and bytes are the same (nothing
// printed), 1 when they differ, 2 on trouble (a file that cannot be opened or is not
// RIFF).
int RunDiff(const std::string& beforePath, const std::string& afterPath, bool json);

extern const std::string_view DiffHelp;

} // namespace marlith::cli

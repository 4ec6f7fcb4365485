// marlith-report --diff A B [--json]: the differences between two files' structures,
// with diff(1)'s exit statuses.
#pragma once

#include <string>
#include <string_view>

#include "cli/output.h"

namespace marlith::cli {

// Compares the two files, writing to `out`: 0 when their structures and bytes are the
// same (nothing printed), 1 when they differ, 2 on trouble (a file that cannot be opened
// or is not RIFF, or output that could not be written).
int RunDiff(const std::string& beforePath, const std::string& afterPath, bool json, Output& out);

extern const std::string_view DiffHelp;

} // namespace marlith::cli

// The FILE names of --files-from: one a line, or ended by NUL bytes as find -print0
// writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlith::cli {

struct NameList {
    std::vector<std::string> names;
    std::string error; // why the list could not be read; empty if it could
};

// The names in `text`, in order: split at each `separator`; empty names (a blank line,
// the end after a last separator) are not names.
std::vector<std::string> SplitNames(std::string_view text, char separator);

// Reads the list `listPath` names ("-": standard input) and splits it.
NameList ReadNameList(const std::string& listPath, bool nulSeparated);

} // namespace marlith::cli

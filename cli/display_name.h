// File names in marlith-report's 8-bit output; the terminal form shows them as the
// window does (ShownName).
#pragma once

#include <string>
#include <string_view>

namespace marlith::cli {

// For --raw, whose output is 8-bit: the name's bytes, with a '?' for each control.
std::string RawName(std::string_view name);

} // namespace marlith::cli

// The "DISP" chunk: something to display for the file, its kind given as a clipboard
// format number.
#pragma once

#include <cstdint>
#include <string>

#include "report/walk_context.h"

namespace marlith {

// The kind of data a Windows clipboard format number stands for.
std::string ClipboardFormatName(std::int32_t format);

// The kind of data, then a preview of the data on the same line.
void ShowDisplayObject(WalkContext& ctx, std::int32_t size);

} // namespace marlith

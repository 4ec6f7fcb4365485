// The one line that names each chunk: its ID, a container's type, and a description.
#pragma once

#include <cstdint>

#include "report/report_text.h"
#include "report/riff_file.h"

namespace marlith {

// Indent + id + " '" + type + "' (" + description + ")" + NewLine
void ListHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC type);

// Indent + "<" + id + "> (" + description + ")" + NewLine
void ChunkHeaderLine(Report& report, FourCC id, std::int32_t size, FourCC parentType);

} // namespace marlith

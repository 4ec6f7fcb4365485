// A 16-byte GUID as one report line, named when it is a known wave sub-format.
#pragma once

#include "report/walk_context.h"

namespace marlith {

// Reads 16 bytes and appends Indent + "{...}" [+ name] + NewLine.
void GuidLine(WalkContext& ctx);

} // namespace marlith

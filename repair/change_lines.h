// The repair's output: one line per change, as text or as JSON Lines.
#pragma once

#include <string>

#include "repair/plan.h"

namespace marlith::repair {

// "OFFSET: CODE: message\n", the offset in IN in decimal.
std::string ChangeLine(const Change& change);

// {"offset":N,"code":"...","message":"...","changed":true}
std::string ChangeJson(const Change& change);

// The line of OUT.rest.txt for the range at `restOffset` in OUT.rest:
// "REST_OFFSET LENGTH IN_OFFSET CODE: what\n".
std::string RestLine(const RestRange& range, std::uint64_t restOffset);

} // namespace marlith::repair

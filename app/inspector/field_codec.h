// Decoded fields packed into bytes, so that an index of a million chunks keeps the
// fields of its small chunks at a few bytes each instead of a tree of strings and
// vectors per chunk.
#pragma once

#include <string>
#include <string_view>

#include "structure/model.h"

namespace marlith::inspector {

// Appends `fields` to `out`.
void PackFields(const structure::Fields& fields, std::string& out);

// The fields PackFields wrote at the start of `packed`.
structure::Fields UnpackFields(std::string_view packed);

} // namespace marlith::inspector

// The lists a form's chunks hold, and what they hold. A list type one byte off one of
// them ('INFo' for INFO, 'pdtA' for pdta) is damage that hides the list's chunks from
// readers, which go by the type: the walk reports it and decodes the chunks as the type
// meant; repair gives it back.
#pragma once

#include <optional>

#include "core/four_cc.h"

namespace marlith::structure {

// The list type of a `formType` form that `type` is one byte off, where `type` is none
// of that form's own and `firstChild` (the ID of the list's first chunk) is one such a
// list holds; nothing otherwise.
std::optional<FourCC> ListTypeMeant(FourCC formType, FourCC type, FourCC firstChild);

// The same before the first chunk is read: whether `type` may be one byte off one of
// the form's list types, so that only such lists read it.
bool MayBeDamagedListType(FourCC formType, FourCC type);

// Whether a list of `type` in a `formType` form holds a chunk of `id`, where the list's
// chunks are known by their IDs (INFO texts, adtl's labels); nothing for other lists.
std::optional<bool> ListHolds(FourCC formType, FourCC type, FourCC id);

} // namespace marlith::structure

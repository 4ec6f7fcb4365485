// Two repairs told as one: `second` was planned on the OUT that `first` makes of IN,
// and their composition makes the same bytes from IN, with every IN byte in OUT or
// OUT.rest and every change at its offset in IN.
#pragma once

#include <optional>

#include "repair/plan.h"

namespace marlith::repair {

// Nothing when `second` splits a new header of `first`'s in a way that stands for no
// bytes of IN, or would leave an IN byte out.
std::optional<Plan> ComposePlans(const Plan& first, const Plan& second);

} // namespace marlith::repair

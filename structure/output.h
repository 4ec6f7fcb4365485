// Where the structure view's text goes: a function handed each piece as it is ready.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "structure/model.h"

namespace marlith::structure {

using TextSink = std::function<void(std::string_view text)>;

} // namespace marlith::structure

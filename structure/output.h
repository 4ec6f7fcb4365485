// Where the structure view's text goes: a function handed each piece as it is ready,
// and the findings of one file counted by severity.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "structure/model.h"

namespace marlith::structure {

using TextSink = std::function<void(std::string_view text)>;

struct FindingCounts {
    std::uint64_t errors = 0;
    std::uint64_t warnings = 0;
    std::uint64_t notes = 0;

    void Count(Severity severity) {
        switch (severity) {
        case Severity::Error: ++errors; break;
        case Severity::Warning: ++warnings; break;
        case Severity::Note: ++notes; break;
        }
    }
};

} // namespace marlith::structure

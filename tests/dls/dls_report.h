// Expected reports of small DLS collections, written as the decoder's lines alone.
#pragma once

#include <string>
#include <string_view>

#include "support/walk_result.h"

namespace marlith::test {

// The report of a form like the file's, holding one chunk whose header line is
// `headerLine` and whose body gives `bodyLines`.
inline std::string OneChunkReport(std::string_view headerLine, std::string_view bodyLines) {
    return OneChunkReport("RIFF 'DLS ' (downloadable sounds file)", headerLine, bodyLines);
}

} // namespace marlith::test

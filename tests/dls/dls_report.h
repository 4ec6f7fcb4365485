// Expected reports of small DLS collections, written as the decoder's lines alone.
#pragma once

#include <string>
#include <string_view>

#include "support/walk_result.h"

namespace marlith::test {

// The report of a "DLS " form holding one chunk whose header line is `headerLine`
// and whose body gives `bodyLines`.
inline std::string OneChunkReport(std::string_view headerLine, std::string_view bodyLines) {
    return Crlf("RIFF 'DLS ' (downloadable sounds file)\n") + Indented(1, headerLine) + "\r\n" +
           Indented(2, bodyLines);
}

} // namespace marlith::test

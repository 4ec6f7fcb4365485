// Builders and expected reports for small SoundFont banks.
#pragma once

#include <string>
#include <string_view>

#include "support/walk_result.h"

namespace marlith::test {

// A 20-byte name field: `name` followed by zeros.
inline Bytes Name(std::string_view name) { return Text(name) + Zeros(20 - name.size()); }

// The report of a form like the file's, holding one chunk whose header line is
// `headerLine` and whose body gives `bodyLines`.
inline std::string OneChunkReport(std::string_view headerLine, std::string_view bodyLines) {
    return OneChunkReport("RIFF 'sfbk' (sound font)", headerLine, bodyLines);
}

} // namespace marlith::test

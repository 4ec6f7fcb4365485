// Builders and expected reports for small SoundFont banks.
#pragma once

#include <string>
#include <string_view>

#include "support/walk_result.h"

namespace marlith::test {

// A 20-byte name field: `name` followed by zeros.
inline Bytes Name(std::string_view name) { return Text(name) + Zeros(20 - name.size()); }

// Each line of `lines` (plain line breaks) indented by `level` steps, with CR LF ends.
inline std::string Indented(int level, std::string_view lines) {
    std::string out;
    bool lineStart = true;
    for (char c : lines) {
        if (lineStart) out.append(static_cast<std::size_t>(level) * 8, ' ');
        lineStart = c == '\n';
        if (lineStart) out += '\r';
        out += c;
    }
    return out;
}

// The report of an "sfbk" form holding one chunk whose header line is `headerLine`
// and whose body gives `bodyLines`.
inline std::string OneChunkReport(std::string_view headerLine, std::string_view bodyLines) {
    return Crlf("RIFF 'sfbk' (sound font)\n") + Indented(1, headerLine) + "\r\n" +
           Indented(2, bodyLines);
}

} // namespace marlith::test

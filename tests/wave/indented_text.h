// Expected report text for one chunk body, written without its indentation.
#pragma once

#include <string>
#include <string_view>

namespace marlith::test {

// Each line of `text` indented to `level` (8 spaces a level) and ended by CR LF. A
// last line without "\n" is left open, as a fault in the middle of a line leaves it.
inline std::string Indented(int level, std::string_view text) {
    std::string out;
    while (!text.empty()) {
        out.append(static_cast<std::size_t>(level) * 8, ' ');
        std::size_t end = text.find('\n');
        out += text.substr(0, end);
        if (end == std::string_view::npos) break;
        out += "\r\n";
        text.remove_prefix(end + 1);
    }
    return out;
}

} // namespace marlith::test

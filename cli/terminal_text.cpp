#include "cli/terminal_text.h"

#include <cstdint>

#include "report/windows1252.h"

namespace marlith {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// C0 controls and DEL become their Unicode control pictures; C1 controls (the
// codes Windows-1252 leaves undefined) become the replacement character.
char32_t Visible(char32_t c) {
    if (c < 0x20) return 0x2400 + c;
    if (c == 0x7F) return 0x2421;
    if (c >= 0x80 && c <= 0x9F) return 0xFFFD;
    return c;
}

} // namespace

std::string TerminalText(std::string_view report) {
    std::string out;
    out.reserve(report.size() + report.size() / 8);
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
            out += '\n';
            ++i;
            continue;
        }
        AppendUtf8(out, Visible(Windows1252ToUnicode(static_cast<std::uint8_t>(report[i]))));
    }
    return out;
}

} // namespace marlith

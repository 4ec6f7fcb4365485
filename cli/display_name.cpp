#include "cli/display_name.h"

#include <cstdint>

#include "report/display_text.h"
#include "cli/utf8.h"

namespace marlith {

std::string TerminalName(std::string_view name) {
    std::string shown;
    char utf8[3];
    while (!name.empty()) {
        Utf8Step step = DecodeUtf8(name);
        if (step.wellFormed && step.length > 1) {
            if (IsC1Control(step.codePoint)) {
                shown.append(utf8, EncodeUtf8(ReplacementChar, utf8));
            } else {
                shown.append(name.substr(0, step.length));
            }
            name.remove_prefix(step.length);
        } else {
            shown.append(utf8, EncodeUtf8(DisplayChar(static_cast<std::uint8_t>(name[0])), utf8));
            name.remove_prefix(1);
        }
    }
    return shown;
}

std::string RawName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return shown;
}

} // namespace marlith

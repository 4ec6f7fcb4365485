#include "cli/display_name.h"

#include <cstdint>

#include "report/display_text.h"
#include "core/text/utf8.h"

namespace marlith::cli {

std::string TerminalName(std::string_view name) {
    std::string shown;
    while (!name.empty()) {
        Utf8Step step = DecodeUtf8(name);
        if (step.wellFormed && step.length > 1) {
            if (IsC1Control(step.codePoint)) {
                AppendUtf8(shown, ReplacementChar);
            } else {
                shown.append(name.substr(0, step.length));
            }
            name.remove_prefix(step.length);
        } else {
            AppendUtf8(shown, DisplayChar(static_cast<std::uint8_t>(name[0])));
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

} // namespace marlith::cli

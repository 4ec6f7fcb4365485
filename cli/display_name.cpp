/*
 * Copies a name, turning each control byte below 0x20 and DEL into '?'.
 */
#include "cli/display_name.h"

#include <cstdint>

namespace marlith::cli {

std::string RawName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        // The cast keeps bytes 0x80 and above, which are negative as a signed char, from being
        // replaced.
        if (static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return shown;
}

} // namespace marlith::cli

/*
 * Formats a repair change or a rest range as one line of text or one JSON Lines record, each
 * ending in a newline.
 */
#include "repair/change_lines.h"

#include "structure/text.h"

namespace marlith::repair {

std::string ChangeLine(const Change& change) {
    return std::to_string(change.offset) + ": " + change.code + ": " + structure::SafeText(change.message) + "\n";
}

std::string ChangeJson(const Change& change) {
    // Code and message pass through ValidUtf8 before JSON escaping; a change that is a note is
    // written with changed set to false.
    return "{\"offset\":" + std::to_string(change.offset) +
           ",\"code\":" + structure::JsonStringOfText(structure::ValidUtf8(change.code)) +
           ",\"message\":" + structure::JsonStringOfText(structure::ValidUtf8(change.message)) +
           ",\"changed\":" + (change.note ? "false" : "true") + "}\n";
}

std::string RestLine(const RestRange& range, std::uint64_t restOffset) {
    return std::to_string(restOffset) + " " + std::to_string(range.length) + " " + std::to_string(range.source) + " " +
           range.code + ": " + structure::SafeText(range.what) + "\n";
}

} // namespace marlith::repair

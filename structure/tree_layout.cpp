/*
 * Lays out the tree's text by indenting lines by depth, measuring text in UTF-8 characters, and
 * breaking long texts and lists to TreeWidth columns. WrapText cuts one text into pieces and uses
 * OutsideEscape so that no \xHH escape is split. FlowParts joins list parts into lines behind a
 * prefix and calls WrapText only for a part too long for its line. It hands each finished line to
 * the sink and stops as soon as the sink refuses one.
 */
#include "structure/tree_layout.h"

#include <algorithm>
#include <array>

#include "structure/text.h"

namespace marlith::structure {

namespace {

// A UTF-8 byte of the form 10xxxxxx continues a character, so it takes no column of its own.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Where a break at byte `at` (> 0) of `text` lands so that it splits no \xHH escape:
// before the escape, unless that would leave nothing before the break.
std::size_t OutsideEscape(std::string_view text, std::size_t at) {
    // An escape is four bytes, so a break inside one lies one to three bytes past its backslash,
    // and back < at keeps the escape's start above zero. For "ab\x41c" with at 4, back 2 finds the
    // escape at 2, which is returned.
    for (std::size_t back = 1; back <= 3 && back < at; ++back) {
        std::size_t start = at - back;
        if (start + 4 <= text.size() && text[start] == '\\' && text[start + 1] == 'x' && IsHexDigit(text[start + 2]) &&
            IsHexDigit(text[start + 3])) {
            return start;
        }
    }
    return at;
}

} // namespace

char* IndentChars(char* at, int depth) {
    at = SpaceChars(at, static_cast<std::size_t>(std::clamp(depth, 0, MaxIndentedDepth)) * 2);
    if (depth > MaxIndentedDepth) {
        std::string_view open = "[depth ";
        at = std::copy(open.begin(), open.end(), at);
        at = GroupedDigits(at, static_cast<std::uint64_t>(depth));
        *at++ = ']';
        *at++ = ' ';
    }
    return at;
}

std::string TreeIndent(int depth) {
    std::array<char, MaxIndentChars> indent;
    return std::string(indent.data(), IndentChars(indent.data(), depth));
}

std::size_t Columns(std::string_view text) {
    auto characters = std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); });
    return static_cast<std::size_t>(characters);
}

std::size_t ColumnsAfter(std::string_view prefix) {
    std::size_t used = Columns(prefix);
    // A prefix of 90 columns leaves 24 columns, not 10, so the line may run past TreeWidth rather
    // than squeeze its text.
    return used + MinTreeTextWidth <= TreeWidth ? TreeWidth - used : MinTreeTextWidth;
}

std::vector<std::string> WrapText(std::string_view text, std::size_t firstWidth, std::size_t restWidth) {
    std::vector<std::string> pieces;
    std::size_t width = std::max<std::size_t>(firstWidth, 1);
    for (;;) {
        // The byte after `width` characters, and the last space before it that follows
        // something else (a piece of indentation alone says nothing).
        std::size_t end = 0;
        std::size_t lastSpace = std::string_view::npos;
        bool seenText = false;
        // Continuation bytes are passed over without being counted, so `end` stops on the first
        // lead byte after `width` characters and a cut there never splits a character.
        for (std::size_t characters = 0; end < text.size(); ++end) {
            if (IsContinuationByte(text[end])) continue;
            if (characters == width) break;
            if (text[end] != ' ') {
                seenText = true;
            } else if (seenText) {
                lastSpace = end;
            }
            ++characters;
        }
        if (end == text.size()) break; // the rest fits
        std::size_t cut = 0;
        // For "hello world" at width 7, the scan stops on the 'o' of "world" with lastSpace at 5.
        // The piece is then "hello ", keeping its trailing space, and "world" goes on.
        if (text[end] == ' ' && seenText) {
            cut = end + 1; // a space just past the width ends the piece
        } else if (lastSpace != std::string_view::npos) {
            cut = lastSpace + 1;
        } else {
            // With no space to break at, the cut falls hard at the width, moved back before any
            // escape. It is never zero, so each turn of the loop shortens the text.
            cut = OutsideEscape(text, end);
        }
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        width = std::max<std::size_t>(restWidth, 1);
    }
    pieces.emplace_back(text);
    return pieces;
}

bool FlowParts(std::span<const std::string> parts, std::string_view first, std::string_view rest, std::string& line,
               const TreeLineSink& sink) {
    line.assign(first);
    std::size_t lineColumns = Columns(first);
    std::size_t limit = lineColumns + ColumnsAfter(first);
    const std::size_t restColumns = Columns(rest);
    const std::size_t restLimit = restColumns + ColumnsAfter(rest);
    bool empty = true; // no part on `line` yet
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool comma = i + 1 < parts.size();
        std::size_t partColumns = Columns(parts[i]) + (comma ? 1 : 0);
        if (!empty && lineColumns + 1 + partColumns <= limit) {
            line += ' ';
            line += parts[i];
            if (comma) line += ',';
            lineColumns += 1 + partColumns;
            continue;
        }
        if (!empty) {
            if (!sink(line)) return false;
            line.assign(rest);
            lineColumns = restColumns;
            limit = restLimit;
        }
        empty = false;
        // Here lineColumns is just the prefix's, so room is at least MinTreeTextWidth.
        std::size_t room = limit - lineColumns;
        if (partColumns <= room) { // the common part, which needs no wrapping
            line += parts[i];
            if (comma) line += ',';
            lineColumns += partColumns;
            continue;
        }
        std::vector<std::string> pieces = WrapText(parts[i] + (comma ? "," : ""), room, room);
        // Every piece but the last ends a line of its own. The last stays open so that the next
        // part can join it.
        for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
            line += pieces[p];
            if (!sink(line)) return false;
            line.assign(rest);
            lineColumns = restColumns;
        }
        line += pieces.back();
        lineColumns += Columns(pieces.back());
    }
    // With no parts, the prefix alone still makes one line.
    return sink(line);
}

} // namespace marlith::structure

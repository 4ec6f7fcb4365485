// How the tree lays out its lines: two spaces a level, a depth marker past depth 32,
// and texts and lists wrapped to 100 columns instead of cut.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "structure/copy_chars.h"
#include "structure/decimal_text.h"

namespace marlith::structure {

// Lines are wrapped to this many columns (one column per character).
constexpr std::size_t TreeWidth = 100;
// However deep a line, its text gets at least this many columns.
constexpr std::size_t MinTreeTextWidth = 24;
// Indentation stops growing at this depth: a deeper line is indented this far and says
// its depth in figures, so that no line of a file nested 100,000 deep is longer than
// one of a file nested 32 deep.
constexpr int MaxIndentedDepth = 32;

// The start of a line at `depth`: two spaces a level, and past MaxIndentedDepth the
// depth itself, "[depth 1,204] ".
std::string TreeIndent(int depth);
// The same at `at` (room for MaxIndentChars); returns its end.
constexpr std::size_t MaxIndentChars = 2 * MaxIndentedDepth + sizeof "[depth ] " + MaxGroupedDigits;
char* IndentChars(char* at, int depth);

// `count` spaces at `at`, eight at a time so that a few cost no call: the room must
// hold `count` rounded up to eight. Returns the end of the spaces.
inline char* SpaceChars(char* at, std::size_t count) {
    for (std::size_t done = 0; done < count; done += 8) std::memcpy(at + done, "        ", 8);
    return at + count;
}

// The columns `text` (valid UTF-8) takes: one per character.
std::size_t Columns(std::string_view text);

// The columns left for text after `prefix` on a line.
std::size_t ColumnsAfter(std::string_view prefix);

// `text` (safe, one line) in pieces, the first of at most `firstWidth` columns, the
// others of at most `restWidth`: each broken after its last space that follows other
// characters, or where it has none at the width, never inside a character or a \xHH
// escape. At least one piece, empty for an empty text.
std::vector<std::string> WrapText(std::string_view text, std::size_t firstWidth, std::size_t restWidth);

// Takes one line, without its line end; false when the output is full, so that the
// lines after it are not made.
using TreeLineSink = std::function<bool(std::string_view line)>;

// `parts` joined by ", " into lines handed to `sink`: the first starts with `first`, the
// others with `rest` (as many columns as `first`), each line as long as the width
// allows; a part too long for a line of its own is wrapped. `line` is room for the line
// being made, kept by the caller from call to call. False when the sink was full.
bool FlowParts(std::span<const std::string> parts, std::string_view first, std::string_view rest, std::string& line,
               const TreeLineSink& sink);

} // namespace marlith::structure

// How the structure view writes numbers, chunk IDs and texts from the file: the same
// in messages, JSON and the tree, and never a raw control byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/four_cc.h"

namespace marlith::structure {

// 9800000000 as "9,800,000,000".
std::string GroupedNumber(std::uint64_t value);
// The same, at the end of `out`.
void AppendGroupedNumber(std::string& out, std::uint64_t value);

// A count of bytes: "1 byte", "9,800 bytes".
std::string ByteCount(std::uint64_t count);

// A chunk ID as text: a printable ASCII byte other than the backslash stands for
// itself, any other byte is written \xHH (two upper-case hex digits). "fmt " stays
// "fmt ", the bytes 00 01 'a' '\' become "\x00\x01a\x5C".
std::string ChunkIdText(FourCC id);
// The same, at `at` (room for MaxChunkIdChars); returns its end.
constexpr std::size_t MaxChunkIdChars = 4 * 4;
char* ChunkIdChars(char* at, FourCC id);

// True when every byte is printable ASCII: the text is valid UTF-8 and holds nothing
// the structure view escapes beyond what any JSON writer does.
inline bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// UTF-8 text that is safe to show anywhere: valid UTF-8 sequences are kept, except
// control characters (C0, DEL, C1), which are written \xHH like IDs (a C1 character by
// its code point); each byte of an invalid sequence becomes U+FFFD.
std::string SafeText(std::string_view text);

// `text` with each byte of an invalid UTF-8 sequence replaced by U+FFFD; control
// characters are kept (for JSON, whose writer escapes them).
std::string ValidUtf8(std::string_view text);

// True when `text` (valid UTF-8) holds a character JSON allows raw that the structure
// view's JSON escapes all the same: DEL and the C1 controls, U+007F-U+009F (a terminal
// reading 8-bit controls takes U+009B as the start of an escape sequence), and U+2028
// and U+2029 (which JavaScript before ES2019 cannot parse in a string).
bool HasUnsafeJsonCharacter(std::string_view text);

// `text` (valid UTF-8) as a JSON string, quotes included, written as RapidJSON writes
// it (\", \\, \b, \f, \n, \r, \t, other C0 controls \u00XX) and with U+007F-U+009F,
// U+2028 and U+2029 as \u escapes too: "a\u009Bb".
std::string JsonStringOfText(std::string_view text);

// `bytes` as a JSON string of one character per byte, U+0000-U+00FF: a printable
// ASCII byte other than " and \ stands for itself, any other byte is \u00XX. Decoded
// and encoded as Latin-1 (Python: s.encode("latin-1")) it gives back the bytes.
std::string JsonStringOfBytes(std::string_view bytes);

} // namespace marlith::structure

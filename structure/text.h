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

// A count of bytes: "1 byte", "9,800 bytes".
std::string ByteCount(std::uint64_t count);

// A chunk ID as text: a printable ASCII byte other than the backslash stands for
// itself, any other byte is written \xHH (two upper-case hex digits). "fmt " stays
// "fmt ", the bytes 00 01 'a' '\' become "\x00\x01a\x5C".
std::string ChunkIdText(FourCC id);

// UTF-8 text that is safe to show anywhere: valid UTF-8 sequences are kept, except
// control characters (C0, DEL, C1), which are written \xHH like IDs (a C1 character by
// its code point); each byte of an invalid sequence becomes U+FFFD.
std::string SafeText(std::string_view text);

// `text` with each byte of an invalid UTF-8 sequence replaced by U+FFFD; control
// characters are kept (for JSON, whose writer escapes them).
std::string ValidUtf8(std::string_view text);

} // namespace marlith::structure

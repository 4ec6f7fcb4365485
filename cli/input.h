// Which FILE operands marlith-report reads as a stream, and reading them.
//
// The engine opens regular files only: opening a FIFO by its name waits until some
// other program opens it for writing, maybe forever. A stream is read only when the
// user has already opened it for us: "-" is standard input, and a path that names one
// of our open file descriptors (/dev/stdin, /dev/fd/N as bash's <(...) gives,
// /proc/self/fd/N) is read from that descriptor when it is not a regular file. Any
// other FIFO, device or socket is refused by the engine as "Not a regular file".
#pragma once

#include <string>

namespace marlith::cli {

// "standard input" for "-", as head(1) names it; the operand itself otherwise.
std::string OperandName(const std::string& operand);

// What to read for one operand: a path for the engine, or a descriptor to read as a
// stream.
struct Source {
    std::string path;    // when descriptor < 0
    int descriptor = -1;
};

Source SourceOf(const std::string& operand);

} // namespace marlith::cli

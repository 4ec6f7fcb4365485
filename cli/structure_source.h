// What a FILE operand of the structure view and --diff reads: a regular file by its
// path, or a stream the user opened for us ("-", /dev/stdin, /dev/fd/N; see input.h)
// read whole into memory, as the report reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "structure/byte_source.h"

namespace marlith::cli {

struct OperandSource {
    std::vector<std::uint8_t> streamBytes; // a stream's bytes, which `source` reads
    std::optional<structure::ByteSource> source;
    std::string whyNot; // when there is no source
};

OperandSource OpenOperand(const std::string& operand);

} // namespace marlith::cli

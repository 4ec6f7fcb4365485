// Expected reports of small DLS collections, written as the decoder's lines alone.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/walk_result.h"

namespace marlith::test {

// The report of a form like the file's, holding one chunk whose header line is
// `headerLine` and whose body gives `bodyLines`.
inline std::string OneChunkReport(std::string_view headerLine, std::string_view bodyLines) {
    return OneChunkReport("RIFF 'DLS ' (downloadable sounds file)", headerLine, bodyLines);
}

// One chunk alone in a DLS form, and the lines the report gives it. Each decoder's
// file instantiates DlsChunk (dls_chunk_test.cpp) with a table of these.
struct ChunkCase {
    std::string name; // ends the test's name, so letters, digits and '_' only
    Bytes chunk;      // header and body
    std::string headerLine;
    std::string bodyLines;
};

inline void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

inline std::string CaseName(const testing::TestParamInfo<ChunkCase>& info) { return info.param.name; }

class DlsChunk : public testing::TestWithParam<ChunkCase> {};

} // namespace marlith::test

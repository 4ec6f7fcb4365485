// The whole of a file on disk, for tests that check what an encoder wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/riff_builder.h"

namespace marlith::test {

inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace marlith::test

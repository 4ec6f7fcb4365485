// Runs the structure walk over bytes or a file into a visitor of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "structure/walk.h"
#include "support/riff_builder.h"

namespace marlith::test {

template <typename Visitor>
Visitor WalkBytesInto(const Bytes& bytes) {
    structure::ByteSource source = structure::ByteSource::FromMemory(bytes);
    Visitor visitor;
    structure::WalkStructure(source, visitor);
    return visitor;
}

template <typename Visitor>
Visitor WalkPathInto(const std::filesystem::path& path) {
    std::string whyNot;
    std::optional<structure::ByteSource> source = structure::ByteSource::OpenFile(path, whyNot);
    EXPECT_TRUE(source) << path << ": " << whyNot;
    Visitor visitor;
    if (source) structure::WalkStructure(*source, visitor);
    return visitor;
}

} // namespace marlith::test

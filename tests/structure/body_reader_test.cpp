// The body reader serves numbers from a copy of the bytes ahead: every width, across the
// copy's end, after a seek back, at the body's end and past the file's, must read as the
// bytes themselves say.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "structure/fields/body_reader.h"

namespace marlith::test {
namespace {

using structure::BodyReader;
using structure::ByteSource;

// The little-endian number of `width` bytes at `at` of `bytes`, zero past `end`.
std::uint64_t Expected(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width, std::size_t end) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | (at + i < end ? bytes[at + i] : 0);
    return value;
}

std::uint64_t Read(BodyReader& body, std::size_t width) {
    switch (width) {
    case 1: return body.U8();
    case 2: return body.U16();
    case 4: return body.U32();
    default: return body.U64();
    }
}

TEST(BodyReader, ReadsEveryWidthAsTheBytesSay) {
    std::vector<std::uint8_t> file(1000);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 3);
    ByteSource source = ByteSource::FromMemory(file);
    const std::size_t widths[] = {1, 2, 4, 8};
    struct Case {
        const char* what;
        std::uint64_t start;
        std::uint64_t size;
    };
    const Case cases[] = {
        {"a body inside the file", 8, 700},
        {"a body the file cuts short", 900, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t fileEnd = file.size();
        std::size_t bodyEnd = static_cast<std::size_t>(c.start + c.size);
        BodyReader body(source, c.start, c.size);
        for (std::size_t step = 0; body.Remaining() > 0; ++step) {
            std::size_t width = widths[step % 4];
            std::size_t at = static_cast<std::size_t>(c.start + body.Position());
            std::uint64_t expected = Expected(file, at, width, std::min(bodyEnd, fileEnd));
            ASSERT_EQ(Read(body, width), expected) << "width " << width << " at " << at;
        }
        EXPECT_EQ(Read(body, 8), 0u) << "past the body's end";
        EXPECT_EQ(body.Position(), c.size);
        body.Seek(3); // back, before the bytes copied last
        EXPECT_EQ(body.U32(), Expected(file, static_cast<std::size_t>(c.start) + 3, 4, std::min(bodyEnd, fileEnd)));
    }
}

} // namespace
} // namespace marlith::test

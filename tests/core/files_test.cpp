/*
 * Checks RegularFile. Open refuses anything but a regular file and fills OpenFailure with a reason
 * text and an error number. ReadAt reads at any offset and returns fewer bytes near the end of the
 * file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/files/regular_file.h"
#include "support/temp_dir.h"

namespace marlith::test {
namespace {

TEST(RegularFile, OpensOnlyRegularFiles) {
    TempDir dir;
    std::filesystem::path fifo = dir.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string reason;
        int errorNumber;
    };
    const Case refused[] = {
        {dir.path() / "missing.wav", "No such file or directory", ENOENT},
        {dir.path() / "fifo" / "a.wav", "Not a directory", ENOTDIR},
        {dir.path(), "Is a directory", EISDIR},
        {fifo, "Not a regular file", 0}, // must not wait for a writer
    };
    // The FIFO is refused with its own reason and error number 0, unlike the refusals that carry a
    // system error.
    for (const Case& c : refused) {
        OpenFailure failure;
        // A refusal gives an empty optional.
        EXPECT_FALSE(RegularFile::Open(c.path, failure)) << c.path;
        EXPECT_EQ(failure.whyNot, c.reason) << c.path;
        EXPECT_EQ(failure.errorNumber, c.errorNumber) << c.path;
    }
}

TEST(RegularFile, ReadsAtAnyOffsetAndStopsAtTheEnd) {
    TempDir dir;
    std::filesystem::path path = dir.path() / "ten.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    OpenFailure failure;
    std::optional<RegularFile> file = RegularFile::Open(path, failure);
    ASSERT_TRUE(file) << failure.whyNot;
    EXPECT_EQ(file->Size(), 10u);

    std::uint64_t calls = 0;
    std::array<std::uint8_t, 4> bytes{};
    // calls counts the reads made, and the three ReadAt calls below make at least three.
    EXPECT_EQ(file->ReadAt(3, bytes, calls), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "3456");
    bytes.fill('-');
    // Offset 8 of a 10-byte file leaves 2 bytes, so only the first two slots change and the rest
    // keep '-'.
    EXPECT_EQ(file->ReadAt(8, bytes, calls), 2u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "89--");
    // An offset past the end returns 0 instead of failing.
    EXPECT_EQ(file->ReadAt(20, bytes, calls), 0u);
    EXPECT_GE(calls, 3u);

    // The file moved into a new object still reads from the start.
    RegularFile moved = std::move(*file);
    EXPECT_EQ(moved.ReadAt(0, bytes, calls), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
}

} // namespace
} // namespace marlith::test
